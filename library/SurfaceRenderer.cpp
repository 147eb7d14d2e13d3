#include "library/SurfaceRenderer.h"

namespace {

// Frames step the game and draw nothing, as the desktop program's headless
// mode does.
class HeadlessSurface : public SurfaceRenderer {
  public:
    void surfaceCreated() override {}
    void surfaceChanged(int, int, float, float) override {}
    void contextLost() override {}
    eng::Renderer* renderer() override { return nullptr; }
    const char* name() const override { return "headless"; }
};

} // namespace

std::unique_ptr<SurfaceRenderer> makeSurfaceRenderer()
{
    return std::make_unique<HeadlessSurface>();
}
