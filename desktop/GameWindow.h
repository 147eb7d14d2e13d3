#pragma once
// The desktop window: SDL video start-up that refuses to run invisibly, a
// place on the usable screen area (the remembered one when it fits),
// fullscreen on request and on F11 (the frame stays letterboxed), and the
// size and place written back for the next start.
#include "desktop/Options.h"

#include <SDL.h>
#include <string>

namespace GameWindow {

// The smallest window: the 720 × 1280 design at 3/8, where the smallest
// buttons are still about 24 pixels wide, a mouse's target.
constexpr int kMinimumWidth = 270;
constexpr int kMinimumHeight = 480;

// The window's icon, one of the sizes the content build draws.
constexpr const char* kIconResource = "icons/128x128/hookly.png";

// Video drivers that draw nowhere a player can see.
bool isInvisibleDriver(const char* name);

// Why no window could be opened, told apart by the environment: no display
// variable set at all, or one set to a display that cannot be reached.
std::string noDisplayMessage(const char* display, const char* wayland, const char* sdlError);

// Starts SDL video and opens the window; null (message printed) on failure.
// `stateDir` holds the remembered size and place; `extraFlags` adds window
// flags (SDL_WINDOW_OPENGL for a GL context of our own).
SDL_Window* open(const Options& opt, const std::string& stateDir, Uint32 extraFlags = 0);
void toggleFullscreen(SDL_Window* window);
// Writes the windowed size and place (nothing while fullscreen: the last
// windowed one stays).
void remember(SDL_Window* window, const std::string& stateDir);

} // namespace GameWindow
