// Catches while the hook rises allocate nothing: what they show is built when
// the round starts. Counts every heap allocation of the program (this file
// replaces the global operator new of the game test program).
#include "bench/AllocCounter.h"
#include "game/fishing/CatchPool.h"
#include "game/ui/MusicHelper.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <algorithm>

namespace {

struct FrameAllocs {
    long long most = 0;
    int frames = 0;
    void step()
    {
        long long before = alloc_counter::count();
        eng::Director::getInstance()->mainLoopStep();
        most = std::max(most, alloc_counter::count() - before);
        ++frames;
    }
};

} // namespace

TEST_F(FishingPageTest, RisesWithCatchesAndABiteAllocateNothing)
{
    // As at start-up: the common effects are preloaded (and their paths found).
    MusicHelper::shared()->loadCOMMONEffect();
    uiData::fishHookNum = 100;
    // Two rounds: the second takes what the first left and what its start adds.
    for (bool gold : {false, true}) {
        SCOPED_TRACE(gold ? "gold hook" : "normal hook");
        startRise();
        parkSea();
        if (gold) page->getHook()->loadFishRes(ObjLineHook::kGold);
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
        // One catch a frame, then two in one frame, then quiet frames while
        // the popups play and leave, then the bite.
        for (size_t i = 0; i < 4; ++i) {
            placeAtHook(catchable[i]);
            allocs.step();
        }
        placeAtHook(catchable[4]);
        placeAtHook(catchable[5]);
        allocs.step();
        for (int i = 0; i < 70; ++i)
            allocs.step();
        ASSERT_EQ(page->getCatchCount(), 6);
        ASSERT_EQ(page->getHook()->getHookFish().size(), 6u);
        placeAtHook(biter);
        allocs.step();
        ASSERT_EQ(page->getRoundState(), LayerFishing::kReelingUp);
        EXPECT_EQ(allocs.most, 0) << "most heap allocations in one of " << allocs.frames << " frames";

        ASSERT_LT(stepUntilState(LayerFishing::kIdle, 4000), 4000);
        // The bone shows on every hooked fish: the pooled ones play like new.
        for (auto& hooked : page->getHook()->getHookFish())
            EXPECT_TRUE(hooked->getBone() && hooked->getBone()->isVisible());
        step(2);
        uiData::fishLifeNum = 30;
    }
}
