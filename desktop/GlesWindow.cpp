#include "desktop/GlesWindow.h"

#include "engine/backend/gles/GlesRenderer.h"
#include "engine/base/Log.h"

#include <algorithm>

Uint32 GlesWindow::prepareAttributes()
{
    // EGL rather than GLX on X11: the same API the device uses.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return SDL_WINDOW_OPENGL;
}

GlesWindow::~GlesWindow()
{
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset(); // its GL names go while the context is current
    if (context_) SDL_GL_DeleteContext(context_);
}

bool GlesWindow::open(SDL_Window* window, bool vsync, std::string& error)
{
    window_ = window;
    context_ = SDL_GL_CreateContext(window);
    if (!context_) {
        error = SDL_GetError();
        return false;
    }
    // With the display's refresh: no tearing, no frames nobody sees. The
    // frame loop still decides how many steps each frame runs.
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync)
        eng::log("render: no vsync on this GL context (%s)", SDL_GetError());
    int stencil = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    eng::logAt(eng::LogLevel::Info, "render: GLES2 renderer (depth %d, stencil %d, vsync %s)", depth, stencil,
               SDL_GL_GetSwapInterval() != 0 ? "on" : "off");
    renderer_ = std::make_unique<eng::GlesRenderer>();
    if (!renderer_->isReady()) {
        error = "the GLES2 shader did not build";
        return false;
    }
    return true;
}

void GlesWindow::drawableSize(int& w, int& h) const
{
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

SDL_Rect GlesWindow::setFrame(int w, int h, float scaleX, float scaleY)
{
    int ow = 1, oh = 1;
    drawableSize(ow, oh);
    // Largest rectangle of the frame's aspect that fits, centred.
    float scale = std::min(static_cast<float>(ow) / w, static_cast<float>(oh) / h);
    SDL_Rect shown{0, 0, static_cast<int>(w * scale + 0.5f), static_cast<int>(h * scale + 0.5f)};
    shown.x = (ow - shown.w) / 2;
    shown.y = (oh - shown.h) / 2;
    renderer_->setFrame(w, h, scaleX, scaleY);
    // GL counts rows from the bottom.
    renderer_->setViewport(shown.x, oh - shown.y - shown.h, shown.w, shown.h);
    return shown;
}

void GlesWindow::present()
{
    SDL_GL_SwapWindow(window_);
}

bool GlesWindow::readPixels(std::vector<unsigned char>& rgba, int& w, int& h)
{
    return renderer_->readPixels(rgba, w, h);
}
