// Catches while the hook rises allocate nothing: what they show is built when
// the round starts; drawn, a round allocates nothing at all. Counts every
// heap allocation of the program (this file replaces the global operator new
// of the game test program).
#include "bench/AllocCounter.h"
#include "engine/backend/headless/SoftwareRenderer.h"
#include "tests/game/fishing/DrawnRoundFixture.h"

TEST_F(FishingPageTest, RisesWithCatchesAndTheirEndingsAllocateNothing)
{
    // As at start-up: the common effects are preloaded (and their paths found).
    MusicHelper::shared()->loadCOMMONEffect();
    const struct {
        const char* name;
        bool gold;
        int hooks; // 3: the third catch fills the hook; else a bite ends the rise
    } cases[] = {{"normal hook, bitten", false, 100}, {"gold hook, bitten", true, 100}, {"full hook", false, 3}};
    // One round after another: each takes what the last left and what its
    // own start adds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uiData::fishHookNum = c.hooks;
        uiData::fishLifeNum = 30;
        startRise();
        parkSea();
        if (c.gold) page->getHook()->loadFishRes(ObjLineHook::kGold);
        std::vector<ObjFish*> catchable;
        ObjFish* biter = nullptr;
        for (auto& o : page->getSeaObjects()) {
            if (CatchPool::isCatchable(o->getFishID()))
                catchable.push_back(o.get());
            else if (!biter && ObjFish::isBombOrBoss(o->getFishID()))
                biter = o.get();
        }
        ASSERT_GE(catchable.size(), 6u);
        ASSERT_NE(biter, nullptr);

        FrameAllocs allocs;
        if (c.hooks == 3) {
            for (size_t i = 0; i < 3; ++i) {
                placeAtHook(catchable[i]);
                allocs.step();
            }
        } else {
            // One catch a frame, then two in one frame, then quiet frames
            // while the popups play and leave, then the bite.
            for (size_t i = 0; i < 4; ++i) {
                placeAtHook(catchable[i]);
                allocs.step();
            }
            placeAtHook(catchable[4]);
            placeAtHook(catchable[5]);
            allocs.step();
            for (int i = 0; i < 70; ++i)
                allocs.step();
            placeAtHook(biter);
            allocs.step();
        }
        ASSERT_EQ(page->getRoundState(), LayerFishing::kReelingUp);
        ASSERT_EQ(page->getHook()->getHookFish().size(), static_cast<size_t>(std::min(6, c.hooks)));
        EXPECT_EQ(allocs.most, 0) << "most heap allocations in one of " << allocs.frames << " frames";

        // The full hook's reel-up and reel-in, with its coin labels and
        // fireworks, up to the round end (which opens the result).
        if (c.hooks == 3) {
            for (int guard = 0; guard < 4000; ++guard) {
                long long before = alloc_counter::count();
                step(1);
                if (page->getRoundState() == LayerFishing::kIdle) break;
                EXPECT_EQ(alloc_counter::count() - before, 0) << "reel-in frame " << guard;
                if (HasFailure()) break;
            }
        }
        ASSERT_LT(stepUntilState(LayerFishing::kIdle, 4000), 4000);
        // The pooled fish play like new ones: a bite shows every bone.
        if (c.hooks != 3) {
            for (auto& hooked : page->getHook()->getHookFish())
                EXPECT_TRUE(hooked->getBone() && hooked->getBone()->isVisible());
        }
        step(2);
    }
}

TEST_F(DrawnRoundTest, RoundsDrawnIntoTheSoftwareRendererAllocateNothingFromTheCastToTheResult)
{
    // An eighth of the design size: the same quads, few pixels to fill.
    eng::SoftwareRenderer renderer(90, 160, 0.125f, 0.125f);
    expectDrawnRoundsAllocateNothing(renderer);
}
