#pragma once
// Where the remote configuration document comes from, and the bounds put on
// what the network sends.
//
// The server is the app's setting (GameSettings) unless the environment
// variable HOOKLY_CONFIG_URL is set (desktop runs and tests point it at
// their own server, e.g. HOOKLY_CONFIG_URL=http://127.0.0.1:8080). The
// request path is appended to it.
#include "game/app/GameSettings.h"

#include <cstddef>
#include <cstdlib>
#include <string>

namespace RemoteConfigSettings {

// The app number of this game: it names the document and its cached copy.
inline constexpr int kAppNumber = 2010;

inline constexpr size_t kMaxDocumentBytes = 64 * 1024;
inline constexpr size_t kMaxImageBytes = 2u << 20;
inline constexpr int kMaxImageSide = 2048; // pixels; larger images are refused before decoding
inline constexpr size_t kMaxImagePixelBytes = size_t(kMaxImageSide) * kMaxImageSide * 4;
// What a promotion screen can show, and so all that is kept: an icon of at
// most 512 × 512 pixels, a full-screen picture no bigger than the tallest
// design screen (720 × 1520 points) in either orientation. Larger pictures
// are refused before decoding (16 MiB each at the general cap).
inline constexpr int kMaxIconSide = 512;
inline constexpr size_t kMaxIconPixelBytes = size_t(kMaxIconSide) * kMaxIconSide * 4;
inline constexpr int kMaxFullPictureSide = 1520;
inline constexpr size_t kMaxFullPicturePixelBytes = size_t(720) * 1520 * 4;
inline constexpr size_t kMaxAppRecords = 64;
inline constexpr size_t kMaxTextLength = 2048;

// The server base without a trailing '/'; empty when none is set.
inline std::string configServer()
{
    const char* env = std::getenv("HOOKLY_CONFIG_URL");
    std::string base = env && *env ? env : GameSettings::configServer();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

} // namespace RemoteConfigSettings
