// The sea's container walks only the rows near the screen: what it draws
// must be exactly what walking every child draws, at any scroll.
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/timeline/ActionTimeline.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <algorithm>
#include <cstdio>

namespace {
// Writes down every quad that reaches it: texture and corners.
struct QuadLog : eng::Renderer {
    std::vector<std::string> quads;
    QuadLog() { setVisibleArea(eng::Rect(0, 0, 720, 1280)); }
    void beginFrame() override { quads.clear(); }
    void drawQuad(eng::Texture* t, const eng::Vertex* q) override
    {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s %.3f,%.3f %.3f,%.3f", t ? t->getName().c_str() : "solid", q[0].x, q[0].y,
                      q[3].x, q[3].y);
        quads.push_back(buf);
    }
    void beginStencil(float) override {}
    void beginStencilContent(bool) override {}
    void endStencil() override {}
    void endFrame() override {}
};
} // namespace

TEST_F(FishingPageTest, SeaWalkDrawsWhatWalkingEveryChildDraws)
{
    eng::Node* sea = page->getSeaContainer();
    // One object out of its band (as placeAtHook does) is walked always.
    ObjFish* moved = objectsOfKind(ObjFish::kBomb)[0];
    moved->setFishXY(360, moved->getFishY() + 5 * ObjFish::kBandHeight);
    // A fish at the very top of its band, with the band just below the
    // screen: its art still reaches onto it.
    ObjFish* edge = objectsOfKind(1)[0];
    const float bandBottom = -edge->getRow() * ObjFish::kBandHeight;
    edge->setFishXY(360, bandBottom + ObjFish::kBandHeight - 0.5f);
    const float edgeScroll = -20.0f - (bandBottom + ObjFish::kBandHeight);
    int drawnSomething = 0;
    // Scrolls around band edges and in between, with the moved object on screen once.
    for (float y : {0.0f, 639.0f, 1280.0f, 1919.0f, 1920.0f, 1921.0f, 6400.0f, 6404.5f, 12800.0f, -moved->getFishY(),
                    30000.0f, edgeScroll, edgeScroll + 40.0f}) {
        sea->setPositionY(y);
        // A child taken out and put back (last in drawing order now), as a
        // catch's popup comes and goes: the rows are indexed again.
        if (y == 6400.0f) {
            eng::RefPtr<eng::Node> keep(edge);
            edge->removeFromParentAndCleanup(false);
            sea->addChild(edge);
        }
        // A depth ruler moved to the middle of the screen is drawn there.
        if (y == 12800.0f) sea->getChildByName("Ruler")->setPosition(720, 640 - y);
        QuadLog walked, reference;
        walked.beginFrame();
        sea->visit(walked, eng::Affine::identity(), 1.0f);
        reference.beginFrame();
        const eng::Affine world = sea->getNodeToParentTransform();
        for (auto& child : sea->getChildren())
            child->visit(reference, world, 1.0f);
        ASSERT_EQ(walked.quads, reference.quads) << "sea at " << y;
        drawnSomething += !walked.quads.empty();
    }
    EXPECT_GT(drawnSomething, 5);
}

// Drawn, a round loads every image the sea's animations can show when it
// starts (no decoding in the frame a boss first bites); headless, nothing
// is loaded ahead of need.
TEST_F(FishingPageTest, ADrawnRoundLoadsTheSeasImagesWhenItStarts)
{
    auto seaImages = [this] {
        std::vector<std::string> all;
        for (auto& o : page->getSeaObjects())
            if (o->getTimeline())
                for (const std::string& n : o->getTimeline()->getImageNames())
                    all.push_back(n);
        return all;
    };
    auto cached = [](const std::string& name) {
        auto names = eng::TextureCache::getInstance()->names();
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    ASSERT_FALSE(seaImages().empty());
    for (bool drawn : {false, true}) {
        eng::TextureCache::getInstance()->removeAll();
        QuadLog renderer;
        eng::Director::getInstance()->setRenderer(drawn ? &renderer : nullptr);
        uiData::fishLifeNum = 30;
        tap(page->getButton(4));
        eng::Director::getInstance()->setRenderer(nullptr);
        const auto images = seaImages();
        const auto loaded = std::count_if(images.begin(), images.end(), cached);
        if (drawn)
            EXPECT_EQ(loaded, static_cast<long>(images.size()));
        else
            EXPECT_LT(loaded, static_cast<long>(images.size()));
        step(400); // the round plays out
        for (int guard = 0; page->getRoundState() != LayerFishing::kIdle && guard < 20000; ++guard)
            step(1);
    }
}
