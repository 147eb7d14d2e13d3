#pragma once
// What the library draws through: the one place where its renderer is made
// and told about its surface. The frame thread calls surfaceCreated when a
// new surface (with a GL context current, or none) exists, which also means
// that every GL object of an earlier context is gone; surfaceChanged with the
// launch frame's size in pixels, the design → pixel scale and where on the
// surface the frame is shown (SurfaceFit); renderer() for the
// Director. contextLost is for a context that is gone when the renderer must
// go too (shutdown from another thread): its objects are forgotten, never
// deleted through a context that is not there.
#include "engine/render/Renderer.h"
#include "library/SurfaceFit.h"

#include <memory>

class SurfaceRenderer {
  public:
    virtual ~SurfaceRenderer() = default;
    virtual void surfaceCreated() = 0;
    virtual void surfaceChanged(const SurfaceFit& fit, int surfaceH, float scaleX, float scaleY) = 0;
    virtual void contextLost() = 0;
    // Null draws nothing (headless).
    virtual eng::Renderer* renderer() = 0;
    virtual const char* name() const = 0;
};

// The renderer this build draws through: GLES2 when the library is built
// with the GLES backend, else headless (the scene is stepped, not drawn).
std::unique_ptr<SurfaceRenderer> makeSurfaceRenderer();
