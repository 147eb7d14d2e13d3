#include "library/SurfaceRenderer.h"

#include "engine/base/Log.h"

#ifdef HOOKLY_HAVE_GLES
#include "engine/backend/gles/GlesRenderer.h"

#include <EGL/egl.h>
#endif

namespace {

// Frames step the game and draw nothing, as the desktop program's headless
// mode does.
class HeadlessSurface : public SurfaceRenderer {
  public:
    void surfaceCreated() override {}
    void surfaceChanged(const SurfaceFit&, int, float, float) override {}
    void contextLost() override {}
    eng::Renderer* renderer() override { return nullptr; }
    const char* name() const override { return "headless"; }
};

#ifdef HOOKLY_HAVE_GLES
// Draws through GLES2 on the context current on the frame thread. Without a
// current context (a host that drives frames with no GL view) it draws
// nothing until a surface with a context is created.
class GlesSurface : public SurfaceRenderer {
  public:
    void surfaceCreated() override
    {
        if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
            eng::log("render: no GL context is current; frames are not drawn");
            if (gles_) gles_->contextLost();
            current_ = false;
            return;
        }
        current_ = true;
        if (!gles_) {
            gles_ = std::make_unique<eng::GlesRenderer>();
            return;
        }
        // A new surface on the same context keeps its objects; a new context
        // gets them again.
        gles_->surfaceCreated();
    }
    void surfaceChanged(const SurfaceFit& fit, int surfaceH, float sx, float sy) override
    {
        if (!gles_) return;
        gles_->setFrame(fit.frameW, fit.frameH, sx, sy);
        // GL counts rows from the bottom.
        gles_->setViewport(fit.x, surfaceH - fit.y - fit.h, fit.w, fit.h);
    }
    void contextLost() override
    {
        if (gles_) gles_->contextLost();
        current_ = false;
    }
    eng::Renderer* renderer() override { return current_ && gles_ && gles_->isReady() ? gles_.get() : nullptr; }
    const char* name() const override { return "GLES2"; }

  private:
    std::unique_ptr<eng::GlesRenderer> gles_;
    bool current_ = false;
};
#endif

} // namespace

std::unique_ptr<SurfaceRenderer> makeSurfaceRenderer()
{
#ifdef HOOKLY_HAVE_GLES
    return std::make_unique<GlesSurface>();
#else
    return std::make_unique<HeadlessSurface>();
#endif
}
