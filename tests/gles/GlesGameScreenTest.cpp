// The real fishing page in the middle of a round, through the GLES2
// renderer: it matches the software rasteriser, and losing the GL context
// (Android destroys it on pause) costs nothing once it is re-created.
#ifdef HOOKLY_HAVE_GAME
#include "GlesTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "game/fishing/FishingPageFixture.h"

using namespace glestest;

namespace {

// 720 × 1280 design points at 0.45: no texel edge of a 1:1 image lands on
// a pixel centre.
constexpr int kW = 324, kH = 576;
constexpr float kScale = 0.45f;

class GlesFishingTest : public FishingPageTest {
  protected:
    void SetUp() override
    {
        FishingPageTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(egl.open(kW, kH)) << "no offscreen GLES: " << egl.error();
        renderer = std::make_unique<eng::GlesRenderer>();
        ASSERT_TRUE(renderer->isReady());
        startRise();
        step(40); // the sea scrolls, the hook swings
    }
    void TearDown() override
    {
        renderer.reset();
        FishingPageTest::TearDown();
    }
    Picture gles() { return draw(*renderer, *scene, kW, kH, kScale); }
    Picture soft() { return software(*scene, kW, kH, kScale); }
    void expectSame(const Picture& a, const Picture& b, const char* what, int tolerance)
    {
        Difference d = compare(a, b, tolerance);
        EXPECT_LE(d.pixels, kW * kH / 200) << what << ", " << d.where();
        if (HasFailure()) keep(a, b, what);
    }
    // The first textured sprite of the page, in tree order, that is drawn:
    // shown, not transparent, and wholly inside the design area (the
    // renderer never sees what lies off screen).
    static eng::Sprite* drawnSprite(eng::Node* n)
    {
        if (!n->isVisible()) return nullptr;
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getTexture() && s->getOpacity() > 0 && onScreen(*s))
            return s;
        for (auto& c : n->getChildren())
            if (eng::Sprite* s = drawnSprite(c.get())) return s;
        return nullptr;
    }
    static bool onScreen(const eng::Sprite& s)
    {
        const eng::Size size = s.getContentSize();
        for (eng::Vec2 corner : {eng::Vec2(0, 0), eng::Vec2(size.width, 0), eng::Vec2(0, size.height),
                                 eng::Vec2(size.width, size.height)}) {
            eng::Vec2 p = s.convertToWorldSpace(corner);
            if (p.x < 0 || p.y < 0 || p.x > 720 || p.y > 1280) return false;
        }
        return size.width > 0 && size.height > 0;
    }

    eng::EglOffscreen egl;
    std::unique_ptr<eng::GlesRenderer> renderer;
};

} // namespace

TEST_F(GlesFishingTest, RoundFrameMatchesTheSoftwareRasteriser)
{
    ASSERT_EQ(page->getRoundState(), LayerFishing::kRising);
    Picture s = soft();
    expectSame(gles(), s, "round", 3);
    // Uploaded images give up their CPU copy; hit tests keep the alpha.
    eng::Sprite* sprite = drawnSprite(scene.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->getTexture()->hasPixels()) << sprite->getTexture()->getName();
    // Released copies come back for a renderer that needs them.
    expectSame(soft(), s, "software after release", 0);
}

// The host's surface-created call: on the context that still holds the
// renderer's objects they are kept; on a new context they are made again.
TEST_F(GlesFishingTest, SurfaceCreatedKeepsLiveObjectsAndRebuildsLostOnes)
{
    Picture before = gles();
    ASSERT_TRUE(renderer->surfaceCreated());
    EXPECT_EQ(renderer->reuseCount(), 1);
    EXPECT_EQ(compare(gles(), before, 0).pixels, 0);

    egl.destroyContext();
    ASSERT_TRUE(egl.createContext()) << egl.error();
    ASSERT_TRUE(renderer->surfaceCreated());
    EXPECT_EQ(renderer->reuseCount(), 1);
    Difference d = compare(gles(), before, 0);
    EXPECT_EQ(d.pixels, 0) << d.where();
}

TEST_F(GlesFishingTest, LostContextIsRebuiltAndTheRoundGoesOn)
{
    Picture before = gles();
    renderer->contextLost();
    egl.destroyContext();
    ASSERT_TRUE(egl.createContext()) << egl.error();
    ASSERT_TRUE(renderer->contextRestored());
    // The same frame, pixel for pixel.
    Difference d = compare(gles(), before, 0);
    EXPECT_EQ(d.pixels, 0) << d.where();

    step(30);
    ASSERT_EQ(page->getRoundState(), LayerFishing::kRising);
    expectSame(gles(), soft(), "frames later", 3);
}
#endif
