#pragma once
// Draws one scene through the GLES2 renderer (offscreen EGL) and through
// the software rasteriser, and compares the two pictures.
#include "engine/backend/gles/EglOffscreen.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/headless/PngWriter.h"
#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/scene/Node.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace glestest {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba; // row 0 at the top
};

inline Picture software(eng::Node& root, int w, int h, float scale)
{
    eng::SoftwareRenderer r(w, h, scale, scale);
    r.beginFrame();
    root.visit(r, eng::Affine::identity(), 1.0f);
    r.endFrame();
    return {w, h, r.pixels()};
}

inline Picture draw(eng::GlesRenderer& r, eng::Node& root, int w, int h, float scale)
{
    r.setFrame(w, h, scale, scale);
    r.beginFrame();
    root.visit(r, eng::Affine::identity(), 1.0f);
    r.endFrame();
    Picture p;
    EXPECT_TRUE(r.readPixels(p.rgba, p.w, p.h));
    return p;
}

// Pixels whose red, green or blue differ by more than `tolerance`. Alpha
// is left out: the window shows no alpha.
struct Difference {
    int pixels = 0;
    int firstX = -1, firstY = -1; // first differing pixel, row 0 at the top
    std::string where() const { return "first at (" + std::to_string(firstX) + ", " + std::to_string(firstY) + ")"; }
};

inline Difference compare(const Picture& a, const Picture& b, int tolerance)
{
    Difference d;
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size()) {
        d.pixels = a.w * a.h + 1;
        return d;
    }
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
                if (d.pixels++ == 0) {
                    d.firstX = static_cast<int>(i / 4) % a.w;
                    d.firstY = static_cast<int>(i / 4) / a.w;
                }
                break;
            }
    }
    return d;
}

// Both pictures next to the build's test output, for a look when a
// comparison fails.
inline void keep(const Picture& gles, const Picture& soft, const std::string& name)
{
    eng::writePng(std::string(HOOKLY_BIN_DIR) + "/gles_" + name + ".png", gles.w, gles.h, gles.rgba);
    eng::writePng(std::string(HOOKLY_BIN_DIR) + "/soft_" + name + ".png", soft.w, soft.h, soft.rgba);
}

// An offscreen surface with a current context and a renderer on it. No
// EGL/GLES here is a failure: the build only has this test where it found
// them. Use as ASSERT_NO_FATAL_FAILURE(open(w, h)).
struct GlesFixture : ::testing::Test {
    void open(int w, int h)
    {
        ASSERT_TRUE(egl.open(w, h)) << "no offscreen GLES: " << egl.error();
        renderer = std::make_unique<eng::GlesRenderer>();
        ASSERT_TRUE(renderer->isReady());
    }
    void TearDown() override { renderer.reset(); }
    eng::EglOffscreen egl;
    std::unique_ptr<eng::GlesRenderer> renderer;
};

} // namespace glestest
