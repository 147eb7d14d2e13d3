#pragma once
// Opens a web address with the desktop's opener (xdg-open), started with an
// argument vector (never through a shell). Every address is logged (at
// info); when nothing can open it, a warning names it for the player.
#include <string>

// When `launch` is false the address is only logged (headless runs).
bool openUrlWithSystem(const std::string& url, bool launch);
