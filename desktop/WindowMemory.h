#pragma once
// The window's last size and place, kept in the data directory beside the
// save ("window.txt", one line "x y w h") so the next start opens where the
// player left it. The file is outside input: anything but four sane numbers
// is ignored.
#include "desktop/WindowPlacement.h"

#include <optional>
#include <string>

namespace WindowMemory {
constexpr const char* kFileName = "window.txt";

std::optional<WindowRect> load(const std::string& dataDir);
// Written through a temporary file and a rename, so a crash leaves the old one.
bool save(const std::string& dataDir, const WindowRect& r);
} // namespace WindowMemory
