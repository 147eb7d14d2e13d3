/*
 * Covers what the hook keeps while fish are caught: the slot a fish hangs in, the sparkles on the
 * line and the list of the catch. Slots come from the static ObjHookFish::pannelIndex, which runs
 * on from one round to the next. The first test plays two full rounds to show this, while the
 * second calls the hook directly without a round.
 */
#include "game/fishing/ObjLineHook.h"

#include "game/fishing/ObjHookFish.h"
#include "game/ui/uiTools.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <cstdio>

TEST_F(FishingPageTest, HookedFishTakeTheNextSlotAcrossRounds)
{
    // Four fish fill the hook in a round, so two rounds need eight slots and must wrap around the
    // six there are.
    uiData::fishHookNum = 4;
    ObjHookFish::pannelIndex = 4; // the next catch hangs in slot 5, then 0, 1, …
    std::vector<int> slots;
    for (int round = 0; round < 2; ++round) {
        startRise();
        parkSea();
        std::vector<ObjFish*> fish = objectsOfKind(1);
        for (int i = 0; i < 4; ++i)
            placeAtHook(fish[static_cast<size_t>(i)]);
        step(1);
        ASSERT_EQ(page->getHook()->getHookFish().size(), 4u);
        for (auto& hooked : page->getHook()->getHookFish()) {
            slots.push_back(hooked->getSlot());
            // The fish hangs inside its slot's panel.
            char name[16];
            std::snprintf(name, sizeof name, "Node_%d", hooked->getSlot());
            eng::Node* slot = uiTools::seekNodeByName(hooked->getHangLayout(), name);
            ASSERT_NE(slot, nullptr);
            // The panel is looked up below the slot rather than in the whole layout, so a match
            // cannot come from another slot.
            EXPECT_EQ(hooked->getFishLayout()->getParent(), uiTools::seekNodeByName(slot, "Panel_fish"));
        }
        ASSERT_LT(stepUntilState(LayerFishing::kIdle), 2000);
        // Between rounds the collected fish stay on the hook, hidden.
        for (auto& hooked : page->getHook()->getHookFish())
            EXPECT_FALSE(hooked->isVisible());
    }
    // The index steps before it is used and wraps after 5: the first round takes 5, 0, 1, 2 and
    // the second carries on with 3, 4, 5, 0.
    EXPECT_EQ(slots, (std::vector<int>{5, 0, 1, 2, 3, 4, 5, 0}));
}

TEST_F(FishingPageTest, SparklesOnePerVariantUntilTheLineHides)
{
    ObjLineHook* hook = page->getHook();
    hook->setLineVisible(true);
    // The second argument is the grade: 0 brings the normal star and 1 the gold one.
    hook->addFishToHook(3, 0);
    eng::Node* normal = hook->getNormalStar();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getParent(), hook);
    EXPECT_EQ(hook->getGoldStar(), nullptr);
    hook->addFishToHook(4, 0);
    // The same pointer shows that a second fish of grade 0 keeps the star already there instead of
    // adding another.
    EXPECT_EQ(hook->getNormalStar(), normal);
    hook->addFishToHook(5, 1);
    ASSERT_NE(hook->getGoldStar(), nullptr);

    hook->setLineVisible(false);
    EXPECT_EQ(hook->getNormalStar(), nullptr);
    EXPECT_EQ(hook->getGoldStar(), nullptr);
    EXPECT_FALSE(hook->getHookLayout()->isVisible());
    hook->setLineVisible(true);
    // Showing the line again does not bring a star back by itself.
    EXPECT_EQ(hook->getNormalStar(), nullptr);

    const auto& caught = uiData::getInstance()->caughtFish;
    // Hiding the line dropped the stars but not the catch: all three fish are still recorded, in
    // the order they were added.
    ASSERT_EQ(caught.size(), 3u);
    EXPECT_EQ(caught[2].fishID, 5);
    EXPECT_EQ(caught[2].grade, 1);
    hook->clearAllFish();
    EXPECT_TRUE(hook->getHookFish().empty());
}
