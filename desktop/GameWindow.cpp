#include "desktop/GameWindow.h"

#include "desktop/WindowMemory.h"
#include "desktop/WindowPlacement.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace GameWindow {
namespace {

WindowRect usableBounds(int display)
{
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) {
        if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return {0, 0, 16384, 16384};
    }
    return {r.x, r.y, r.w, r.h};
}

// The display whose usable area holds the centre of `r`, else the first.
int displayFor(const WindowRect& r)
{
    SDL_Point centre{r.x + r.w / 2, r.y + r.h / 2};
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        WindowRect b = usableBounds(i);
        SDL_Rect sb{b.x, b.y, b.w, b.h};
        if (SDL_PointInRect(&centre, &sb)) return i;
    }
    return 0;
}

// Task bars and window switchers show the game's own picture.
void setIcon(SDL_Window* w)
{
    bool ok = false;
    std::vector<unsigned char> png = eng::FileUtils::getInstance()->getDataFromFile(kIconResource, &ok);
    eng::RefPtr<eng::Texture> icon =
        ok ? eng::Texture::createWithImageData(png.data(), png.size(), kIconResource) : nullptr;
    if (!icon || icon->getPixels().empty()) {
        eng::logAt(eng::LogLevel::Info, "window: no icon (%s)", kIconResource);
        return;
    }
    int side = icon->getPixelsWide(), high = icon->getPixelsHigh();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon->getPixels().data()), side,
                                                        high, 32, side * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(w, s); // copied by SDL
    SDL_FreeSurface(s);
}

// The window manager's frame, once it has framed the window (all zero when
// there is none, or it does not say).
WindowBorders framedBorders(SDL_Window* w)
{
    WindowBorders b;
    for (int tries = 0; tries < 10; ++tries) { // at most 100 ms
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(w, &b.top, &b.left, &b.bottom, &b.right) != 0) return {}; // not supported
        if (b.top || b.left || b.bottom || b.right) break;
        SDL_Delay(10);
    }
    return b;
}

// A window manager places a new window's frame where the client was asked to
// be, so a remembered client place would creep down by the title bar on
// every start; moving it once it is framed puts the client itself there.
void settleClientAt(SDL_Window* w, const WindowRect& place)
{
    framedBorders(w);
    int x = 0, y = 0;
    SDL_GetWindowPosition(w, &x, &y);
    if (x == place.x && y == place.y) return;
    SDL_SetWindowPosition(w, place.x, place.y);
    for (int tries = 0; tries < 10; ++tries) { // the move arrives as an event
        SDL_PumpEvents();
        SDL_GetWindowPosition(w, &x, &y);
        if (x == place.x && y == place.y) return;
        SDL_Delay(10);
    }
}

// A window that nearly fills the area may push its title bar off screen;
// the frame's size is known only once the window manager has framed it.
void keepFrameOnScreen(SDL_Window* w, const WindowRect& place, const WindowRect& usable)
{
    constexpr int kRoomForAFrame = 64;
    if (place.h + kRoomForAFrame <= usable.h && place.w + kRoomForAFrame <= usable.w) return;
    WindowRect framed = placeWindow(place, true, usable, framedBorders(w));
    if (framed == place) return;
    SDL_SetWindowSize(w, framed.w, framed.h);
    SDL_SetWindowPosition(w, framed.x, framed.y);
}

} // namespace

bool isInvisibleDriver(const char* name)
{
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

std::string noDisplayMessage(const char* display, const char* wayland, const char* sdlError)
{
    auto set = [](const char* v) { return v && *v; };
    std::string why;
    if (!set(display) && !set(wayland)) {
        why = "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set (a desktop session sets "
              "them; over SSH try ssh -X)";
    } else {
        why = "cannot reach the display";
        if (set(wayland)) why += std::string(" WAYLAND_DISPLAY='") + wayland + "'";
        if (set(display)) why += std::string(set(wayland) ? " or" : "") + " DISPLAY='" + display + "'";
        why += std::string(" (") + (sdlError ? sdlError : "") + "): is that desktop running, and may this user " +
               "open windows on it?";
    }
    return "hookly: " + why + "\nUse --headless to run without a window.\n";
}

SDL_Window* open(const Options& opt, const std::string& stateDir, Uint32 extraFlags)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fputs(noDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), SDL_GetError()).c_str(),
                   stderr);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver)) {
        // SDL falls back to an invisible driver when no display answers.
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!asked || !isInvisibleDriver(asked)) {
            std::fputs(noDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                        "no X11 or Wayland server answered")
                           .c_str(),
                       stderr);
            return nullptr;
        }
        // An invisible window would run the whole game for nobody to see.
        std::fprintf(stderr,
                     "hookly: no display to show a window on (SDL chose its '%s' video driver): set DISPLAY (or "
                     "WAYLAND_DISPLAY) to a running desktop, or use --headless to run without a window\n",
                     driver);
        return nullptr;
    }
    eng::logAt(eng::LogLevel::Info, "window: SDL video driver '%s'", driver);

    WindowRect wanted{0, 0, opt.windowW, opt.windowH};
    bool hasPosition = false;
    if (!opt.hasWindowSize) {
        if (std::optional<WindowRect> last = WindowMemory::load(stateDir)) {
            wanted = *last;
            hasPosition = true;
        }
    }
    // Smaller would cut the buttons below a mouse's target (a small screen
    // still wins: placeWindow shrinks what does not fit).
    wanted.w = std::max(wanted.w, kMinimumWidth);
    wanted.h = std::max(wanted.h, kMinimumHeight);
    int display = hasPosition ? displayFor(wanted) : 0;
    WindowRect place = placeWindow(wanted, hasPosition, usableBounds(display));

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | extraFlags;
    if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow("Hookly", place.x, place.y, place.w, place.h, flags);
    if (!w) {
        std::fprintf(stderr, "hookly: cannot open a window (%s); use --headless to run without one\n", SDL_GetError());
        return nullptr;
    }
    setIcon(w);
    SDL_SetWindowMinimumSize(w, std::min(kMinimumWidth, place.w), std::min(kMinimumHeight, place.h));
    SDL_ShowWindow(w);
    if (!opt.fullscreen) {
        if (hasPosition) settleClientAt(w, place);
        keepFrameOnScreen(w, place, usableBounds(display));
    }
    SDL_PumpEvents();
    WindowRect got;
    SDL_GetWindowPosition(w, &got.x, &got.y);
    SDL_GetWindowSize(w, &got.w, &got.h);
    eng::logAt(eng::LogLevel::Info, "window: %dx%d at %d,%d%s", got.w, got.h, got.x, got.y,
               opt.fullscreen ? ", fullscreen" : "");
    return w;
}

void toggleFullscreen(SDL_Window* window)
{
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        eng::log("window: cannot switch fullscreen (%s)", SDL_GetError());
}

void remember(SDL_Window* window, const std::string& stateDir)
{
    Uint32 f = SDL_GetWindowFlags(window);
    if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    WindowRect r;
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
    if (!WindowMemory::save(stateDir, r))
        eng::logAt(eng::LogLevel::Info, "window: cannot remember the window in '%s'", stateDir.c_str());
}

} // namespace GameWindow
