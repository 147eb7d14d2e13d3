// Every gallery screen drawn through the GLES2 renderer matches the software
// rasteriser at the three scales players see most: 1.0 (720 wide), 1.5
// (1080-wide phones) and 2.13 (1536-wide tablets), where images are
// filtered between texels. One tolerance for all, tight enough that the
// same screen one pixel off fails.
#ifdef HOOKLY_HAVE_GALLERY
#include "GlesTestSupport.h"
#include "engine/base/Log.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/Stage.h"

#include <ostream>

using namespace glestest;

namespace gallery {
void PrintTo(const ScreenClass& c, std::ostream* out)
{
    *out << c.name << " " << c.width << "x" << c.height;
}
} // namespace gallery

namespace {

// A colour channel may differ by this much (GPU and CPU round filtered
// texels differently), on at most 1 pixel in 200.
constexpr int kTolerance = 6;
constexpr int kShare = 200;

bool same(const Picture& a, const Picture& b, std::string& why)
{
    Difference d = compare(a, b, kTolerance);
    why = std::to_string(d.pixels) + " pixels differ, " + d.where();
    return d.pixels <= a.w * a.h / kShare;
}

// The picture moved right by one pixel (the first column repeated).
Picture shifted(const Picture& p)
{
    Picture out = p;
    for (int y = 0; y < p.h; ++y)
        for (int x = p.w - 1; x > 0; --x)
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<size_t>(y) * p.w + x) * 4 + c] =
                    p.rgba[(static_cast<size_t>(y) * p.w + x - 1) * 4 + c];
    return out;
}

class GlesGallery : public ::testing::TestWithParam<gallery::ScreenClass> {
  protected:
    void SetUp() override
    {
        eng::setLogSink([](const std::string&) {});
    }
    void TearDown() override
    {
        renderer.reset();
        eng::setLogSink({});
    }
    eng::EglOffscreen egl;
    std::unique_ptr<eng::GlesRenderer> renderer;
};

} // namespace

TEST_P(GlesGallery, EveryScreenMatchesTheSoftwareRasteriser)
{
    const gallery::ScreenClass& screen = GetParam();
    ASSERT_TRUE(egl.open(screen.width, screen.height)) << "no offscreen GLES: " << egl.error();
    renderer = std::make_unique<eng::GlesRenderer>();
    ASSERT_TRUE(renderer->isReady());
    bool checkedShift = false;
    for (const gallery::Shot& shot : gallery::shots()) {
        SCOPED_TRACE(shot.name);
        gallery::Stage stage(screen, HOOKLY_RES_DIR);
        shot.reach(stage);
        Picture soft;
        stage.render(soft.w, soft.h, soft.rgba);
        renderer->setFrame(stage.width(), stage.height(), stage.scaleX(), stage.scaleY());
        stage.draw(*renderer);
        Picture gles;
        ASSERT_TRUE(renderer->readPixels(gles.rgba, gles.w, gles.h));
        std::string why;
        if (!same(gles, soft, why)) {
            ADD_FAILURE() << screen.name << " " << shot.name << ": " << why;
            keep(gles, soft, screen.name + "_" + shot.name);
        }
        // The tolerance still tells a misplaced picture from the right one.
        if (!checkedShift) {
            EXPECT_FALSE(same(shifted(gles), soft, why)) << shot.name << " one pixel off passes: " << why;
            checkedShift = true;
        }
    }
}

// normal (1.0), tall (1.5 × 1.42) and tablet (2.13 × 1.6).
INSTANTIATE_TEST_SUITE_P(Scales, GlesGallery,
                         ::testing::Values(gallery::screenClasses()[0], gallery::screenClasses()[1],
                                           gallery::screenClasses()[3]),
                         [](const auto& info) { return info.param.name; });
#endif
