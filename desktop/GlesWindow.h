#pragma once
// `hookly --renderer gles`: the SDL window drawn through the GLES2
// renderer (the Android drawing path) on an OpenGL ES 2 context with the
// game's frame-buffer attributes. The frame is drawn straight into the
// window, letterboxed, and shown by a buffer swap.
#include <SDL.h>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class GlesRenderer;
}

class GlesWindow {
  public:
    // Asks SDL for GLES 2 with RGBA 8888, depth 24, stencil 8. Call after
    // SDL's video start-up, before creating the window; returns the window
    // flags it needs.
    static Uint32 prepareAttributes();
    GlesWindow() = default;
    ~GlesWindow();
    GlesWindow(const GlesWindow&) = delete;
    GlesWindow& operator=(const GlesWindow&) = delete;

    // A current context on `window` (not owned) and a renderer on it.
    bool open(SDL_Window* window, bool vsync, std::string& error);
    eng::GlesRenderer* renderer() { return renderer_.get(); }

    // Frame of w × h pixels, fitted (letterboxed) into the window's
    // drawable; returns where it sits, top-left origin, drawable pixels.
    SDL_Rect setFrame(int w, int h, float scaleX, float scaleY);
    void present();
    // What the window shows of the last frame, row 0 at the top.
    bool readPixels(std::vector<unsigned char>& rgba, int& w, int& h);
    void drawableSize(int& w, int& h) const;

  private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<eng::GlesRenderer> renderer_;
};
