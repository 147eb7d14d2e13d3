#pragma once
// The window's last size and place (of its client area, without the
// window manager's frame), kept in the player's state folder ("window.txt",
// one line "x y w h", see PlayerFolders) so the next start opens where the
// player left it. The file is outside input: anything but four sane numbers
// is ignored.
#include "desktop/WindowPlacement.h"

#include <optional>
#include <string>

namespace WindowMemory {
constexpr const char* kFileName = "window.txt";

std::optional<WindowRect> load(const std::string& dir);
// Written through a temporary file and a rename, so a crash leaves the old
// one; `dir` is made when missing.
bool save(const std::string& dir, const WindowRect& r);
} // namespace WindowMemory
