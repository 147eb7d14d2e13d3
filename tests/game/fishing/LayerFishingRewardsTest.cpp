/*
 * Catches fish on the running page and checks what the player sees of it: the score popup, the
 * flying coin labels and the fireworks. The tests set uiData first, because the hook count decides
 * when the rise ends, then start the rise and park the whole sea so that just the fish they place
 * at the hook are caught. Popups and coin labels are then picked out of the sea container's
 * children by z-order, 2 and 17.
 */
#include "engine/particle/ParticleSystem.h"
#include "engine/ui/TextAtlas.h"
#include "game/ui/uiTools.h"
#include "tests/game/fishing/FishingPageFixture.h"

namespace {

// Nodes the page put into the sea container at z-order `z`.
// Held by reference: the labels remove themselves while the test looks on.
std::vector<eng::RefPtr<eng::Node>> containerChildrenAt(eng::Node* container, int z)
{
    std::vector<eng::RefPtr<eng::Node>> out;
    for (auto& c : container->getChildren())
        if (c->getLocalZOrder() == z) out.push_back(c);
    return out;
}

std::string labelOf(eng::Node* n)
{
    auto* l = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(n, "AtlasLabel_add_score"));
    return l ? l->getString() : std::string("<none>");
}

} // namespace

TEST_F(FishingPageTest, ScorePopupShowsTheCatchAndGoesAfterOneSecond)
{
    // With ten hooks a single catch does not end the rise, so the popup is watched while the round
    // goes on.
    uiData::fishHookNum = 10;
    startRise();
    parkSea();
    ObjFish* fish = objectsOfKind(3)[0];
    fish->loadFishRes(3, 1);
    placeAtHook(fish);
    step(1);
    auto popups = containerChildrenAt(page->getSeaContainer(), 2);
    ASSERT_EQ(popups.size(), 1u);
    // Kind 3 with variant 1 scores 3 × (1 + 1) × 50 = 300.
    EXPECT_EQ(labelOf(popups[0]), ".300");
    EXPECT_EQ(popups[0]->getPosition(), fish->getPosition());
    step(61);
    EXPECT_TRUE(containerChildrenAt(page->getSeaContainer(), 2).empty());
}

TEST_F(FishingPageTest, TwentyFiveCatchesFlyTwentyCoinLabels)
{
    uiData::fishLineM = 3;
    uiData::fishHookNum = 25;
    startRise();
    parkSea();
    std::vector<ObjFish*> fish;
    // Line level 3 holds nine fish of each of these kinds, so the three kinds give 27, enough for
    // 25 hooks.
    for (int kind = 1; kind <= 3; ++kind)
        for (ObjFish* f : objectsOfKind(kind))
            fish.push_back(f);
    ASSERT_GE(fish.size(), 25u);
    for (int i = 0; i < 25; ++i)
        placeAtHook(fish[static_cast<size_t>(i)]);
    step(1);
    ASSERT_EQ(page->getCatchCount(), 25);
    ASSERT_EQ(page->getRoundState(), LayerFishing::kReelingUp);

    // Reel-up to the surface; the labels start with the reel-in.
    eng::Node* container = page->getSeaContainer();
    int guard = 0;
    while (containerChildrenAt(container, 17).empty() && guard++ < 600)
        step(1);
    auto labels = containerChildrenAt(container, 17);
    ASSERT_EQ(labels.size(), 20u);
    const auto& caught = uiData::getInstance()->caughtFish;
    // Runs over the 20 labels, not the 25 catches: label i belongs to catch i, and the last five
    // catches get none.
    for (size_t i = 0; i < labels.size(); ++i) {
        char want[24];
        std::snprintf(want, sizeof want, ".%d", caught[i].fishID * (caught[i].grade + 1) * 50);
        EXPECT_EQ(labelOf(labels[i]), want) << i;
    }
    // The last label waits 0.5 + 19 × 0.1 = 2.4 s before it shows.
    step(140);
    // At 60 frames a second 2.4 s is 144 frames, so the label is still hidden after 140 and shown
    // after 146.
    EXPECT_FALSE(labels.back()->isVisible());
    EXPECT_TRUE(labels.front()->isVisible() || labels.front()->getParent() == nullptr);
    step(6);
    EXPECT_TRUE(labels.back()->isVisible());
}

TEST_F(FishingPageTest, ReelInFramesLightFireworksOnTheBoat)
{
    uiData::fishHookNum = 1000;
    startRise();
    parkSea();
    ASSERT_LT(stepUntilState(LayerFishing::kReelingUp), 400);
    int fireworks = 0;
    for (int i = 0; i < 600 && page->getRoundState() != LayerFishing::kIdle; ++i) {
        step(1);
        int n = 0;
        page->getFisher()->forEachInDrawOrder(
            [&n](eng::Node* node) { n += dynamic_cast<eng::ParticleSystem*>(node) != nullptr; }, false);
        // Particle systems may come and go during the reel-in, so the largest count seen is kept,
        // not the last.
        fireworks = std::max(fireworks, n);
    }
    EXPECT_GT(fireworks, 0);
    EXPECT_EQ(page->getRoundState(), LayerFishing::kIdle);
}

// The coin labels of the reel-in wait hidden for their turn from the very
// frame they are made: no frame shows them stacked at the boat.
TEST_F(FishingPageTest, ReelInCoinLabelsStartHidden)
{
    uiData::fishLineM = 3;
    uiData::fishHookNum = 3;
    startRise();
    parkSea();
    std::vector<ObjFish*> fish = objectsOfKind(1);
    ASSERT_GE(fish.size(), 3u);
    for (int i = 0; i < 3; ++i)
        placeAtHook(fish[static_cast<size_t>(i)]);
    step(1);
    ASSERT_EQ(page->getRoundState(), LayerFishing::kReelingUp);
    eng::Node* container = page->getSeaContainer();
    int guard = 0;
    while (containerChildrenAt(container, 17).empty() && guard++ < 600)
        step(1);
    auto labels = containerChildrenAt(container, 17);
    ASSERT_EQ(labels.size(), 3u);
    for (eng::Node* l : labels)
        EXPECT_FALSE(l->isVisible());
}
