#pragma once
// An offscreen OpenGL ES 2 context on EGL: a pbuffer of w × h pixels with
// the game's frame-buffer attributes (RGBA 8888, depth 24, stencil 8, no
// multisampling). Needs no display: it prefers Mesa's surfaceless platform
// and falls back to the default display. Tests draw into it and read the
// pixels back; a host test's native helper uses it the way an Android GL
// view would. The context can be destroyed and created again on the same
// surface to act out a lost context.
#include <string>
#include <vector>

namespace eng {

class EglOffscreen {
  public:
    EglOffscreen() = default;
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    // Display, config, surface and a current context; false with error()
    // set when any step fails. stencilBits 0 asks for a surface without a
    // stencil buffer (as some devices give).
    bool open(int w, int h, int stencilBits = 8);
    bool isOpen() const { return context_ != nullptr; }
    // Destroys the GL context (every texture, buffer and shader with it);
    // the surface stays.
    void destroyContext();
    // A new context on the same surface, made current.
    bool createContext();
    bool makeCurrent();
    // Waits for the GPU and reads the surface, row 0 at the top, RGBA.
    std::vector<unsigned char> readPixels() const;
    // Shows the frame (a pbuffer swap only finishes the frame).
    void swapBuffers();

    int width() const { return w_; }
    int height() const { return h_; }
    const std::string& error() const { return error_; }
    // The bits the chosen config really has, "r g b a depth stencil".
    std::string configBits() const;

  private:
    bool fail(const char* what);
    void close();

    void* display_ = nullptr; // EGLDisplay
    void* config_ = nullptr;  // EGLConfig
    void* surface_ = nullptr; // EGLSurface
    void* context_ = nullptr; // EGLContext
    int w_ = 0, h_ = 0;
    std::string error_;
};

} // namespace eng
