// The tutorial overlay: spotlights pass touches through, the rest is swallowed.
#include "game/fishing/LayerTeach.h"

#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"

#include <gtest/gtest.h>
#include <unistd.h>

// Builds the tutorial overlay for several ids and checks its spotlight three ways: as a plain
// rectangle test, as real touches on a button below, and as drawn pixels. The state they share is
// the static LayerTeach::vecTouchRects, which an overlay fills on creation and empties on
// destruction. Because that list outlives a single test, the fixture clears it before and after.
// Touches and frames go through the Director, so a test has to put its nodes into the running
// scene before it taps or draws.
class TeachTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        eng::Director::getInstance()->reset();
        auto* fu = eng::FileUtils::getInstance();
        fu->setDefaultResourceRootPath(HOOKLY_BIN_DIR);
        fu->setSearchPaths({"res"});
        LayerTeach::vecTouchRects.clear();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override
    {
        // The scene is let go before the list is cleared, because an overlay still hanging in it
        // takes its own rectangle out when it is destroyed.
        eng::Director::getInstance()->reset();
        scene = nullptr;
        LayerTeach::vecTouchRects.clear();
    }
    // Press and release share touch id 1, so they form one gesture, and a frame runs after each so
    // that the press is handled before the release arrives.
    static void tapAt(eng::Vec2 p)
    {
        auto* d = eng::Director::getInstance();
        d->queueInput(eng::Director::InputType::TouchDown, 1, p);
        d->mainLoopStep();
        d->queueInput(eng::Director::InputType::TouchUp, 1, p);
        d->mainLoopStep();
    }
    eng::RefPtr<eng::Scene> scene;
};

TEST_F(TeachTest, SpotlightRectangleIsCentredOnTheStencil)
{
    // Origin plus size gives x from 260 to 460 and y from 250 to 350. The cases probe just inside
    // the upper right corner, exactly on the lower left corner, which counts as inside, then one
    // unit past the right edge and one below the bottom.
    LayerTeach::vecTouchRects = {eng::Rect(260, 250, 200, 100)};
    struct Case {
        eng::Vec2 p;
        bool in;
    } cases[] = {{{459, 349}, true}, {{260, 250}, true}, {{461, 300}, false}, {{360, 249}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LayerTeach::checkIsTouchIn(c.p), c.in) << c.p.x << "," << c.p.y;
    LayerTeach::vecTouchRects.clear();
    // With no rectangle registered the same point that was inside a moment ago is outside.
    EXPECT_FALSE(LayerTeach::checkIsTouchIn({459, 349}));
}

TEST_F(TeachTest, EveryOverlayMasksAroundItsStencilAndForgetsItWhenDestroyed)
{
    // Id 1 is left out because it has no overlay: create returns null for it, as the last check of
    // the test shows.
    for (int id : {0, 2, 3, 4, 5, 6}) {
        auto teach = LayerTeach::create(id);
        ASSERT_NE(teach, nullptr) << id;
        ASSERT_NE(teach->stencilSprite, nullptr);
        ASSERT_EQ(LayerTeach::vecTouchRects.size(), 1u);
        const eng::Rect r = LayerTeach::vecTouchRects[0];
        const eng::Vec2 p = teach->stencilSprite->getPosition();
        const eng::Size s = teach->stencilSprite->getContentSize();
        // The sprite's position is its centre, so the rectangle starts half a size to the left and
        // below. The 200 by 100 rectangle above, starting at 260,250, would belong to a stencil at
        // 360,300.
        EXPECT_EQ(r.origin, eng::Vec2(p.x - s.width / 2, p.y - s.height / 2)) << id;
        EXPECT_EQ(r.size.width, s.width);
        EXPECT_EQ(teach->rootNode->getPosition(), eng::Vec2(360, 640));
        eng::ClippingNode* clip = nullptr;
        for (auto& c : teach->getChildren())
            if (auto* cn = dynamic_cast<eng::ClippingNode*>(c.get())) clip = cn;
        ASSERT_NE(clip, nullptr);
        // Inverted clipping draws the content outside the stencil, which turns the stencil into a
        // hole in the mask.
        EXPECT_TRUE(clip->isInverted());
        EXPECT_EQ(clip->getStencil(), teach->stencilSprite);
        // The dark panel has to hang in the clipping node and no longer directly under the root,
        // or it would be drawn unclipped over the spotlight.
        EXPECT_NE(clip->getChildByName("Panel_bg"), nullptr);
        EXPECT_EQ(teach->rootNode->getChildByName("Panel_bg"), nullptr);
        // The overlay was never added to a scene, so this drops its last reference. The size check
        // at the top of the next pass relies on the list being empty again.
        teach = nullptr;
        EXPECT_TRUE(LayerTeach::vecTouchRects.empty()) << id;
    }
    EXPECT_EQ(LayerTeach::create(1), nullptr);
}

TEST_F(TeachTest, TouchesReachTheControlBelowOnlyThroughTheSpotlight)
{
    // The button fills the whole 720 by 1280 screen, so both taps below land on it and the overlay
    // alone decides which one arrives.
    auto below = eng::Button::create();
    below->setContentSize(eng::Size(720, 1280));
    below->setPosition(360, 640);
    int presses = 0;
    below->addTouchEventListener([&](eng::Ref*, eng::Widget::TouchEventType t) {
        if (t == eng::Widget::TouchEventType::ENDED) ++presses;
    });
    scene->addChild(below.get());
    auto teach = LayerTeach::create(2);
    ASSERT_NE(teach, nullptr);
    scene->addChild(teach.get(), 999, 1002);
    eng::Director::getInstance()->mainLoopStep();
    const eng::Rect r = LayerTeach::vecTouchRects.at(0);
    tapAt(r.origin + eng::Vec2(r.size.width / 2, r.size.height / 2));
    EXPECT_EQ(presses, 1);
    // Five units past the right edge and five below the bottom, so the point misses the spotlight
    // on both axes and the count must stay at 1.
    tapAt(r.origin + eng::Vec2(r.size.width + 5, -5));
    EXPECT_EQ(presses, 1);
}

TEST_F(TeachTest, MaskDarkensEverythingButTheSpotlight)
{
    // A white background gives red 255 wherever nothing covers it, so any lower value comes from
    // the mask.
    auto white = eng::Panel::create();
    white->setContentSize(eng::Size(720, 1280));
    white->setBackGroundColor(eng::Color4B(255, 255, 255, 255));
    scene->addChild(white.get());
    auto teach = LayerTeach::create(0);
    ASSERT_NE(teach, nullptr);
    scene->addChild(teach.get(), 999, 1002);
    // The scale maps the 720 by 1280 design area onto the whole buffer: 720 * 0.625 = 450 and 1280
    // * 0.625 = 800.
    eng::SoftwareRenderer r(450, 800, 0.625f, 0.625f);
    auto* d = eng::Director::getInstance();
    d->setRenderer(&r);
    for (int i = 0; i < 30; ++i)
        d->mainLoopStep();
    // The renderer is a local of this test, so the director must not keep its address.
    d->setRenderer(nullptr);
    auto redAt = [&](eng::Vec2 p) {
        // Scene y grows upwards while pixel rows run downwards, hence the subtraction from 800; a
        // pixel takes four bytes, red first. The point 20,20 scales to 12.5,12.5 and reads column
        // 12 of row 787. Keep p.y above 0, since 0 would give row 800, one past the last.
        return int(r.pixels()[(size_t(800 - p.y * 0.625f) * 450 + size_t(p.x * 0.625f)) * 4]);
    };
    const eng::Rect spot = LayerTeach::vecTouchRects.at(0);
    EXPECT_EQ(redAt(spot.origin + eng::Vec2(spot.size.width / 2, spot.size.height / 2)), 255);
    EXPECT_LT(redAt(eng::Vec2(20, 20)), 128);
}
