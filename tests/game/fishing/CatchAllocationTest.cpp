// Catches while the hook rises allocate nothing: what they show is built when
// the round starts. Counts every heap allocation of the program (this file
// replaces the global operator new of the game test program). With
// HOOKLY_ALLOC_STACKS set, each allocation in a counted frame prints its call
// stack (see bench/AllocCounter.h).
#include "bench/AllocCounter.h"
#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/render/Texture.h"
#include "game/fishing/CatchPool.h"
#include "game/ui/MusicHelper.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct FrameAllocs {
    long long most = 0;
    int frames = 0;
    int mostAt = -1; // the frame that made `most`
    void step() { record(run()); }
    // Steps one frame, not yet recorded; what it allocated.
    static long long run()
    {
        static const bool stacks = std::getenv("HOOKLY_ALLOC_STACKS") != nullptr;
        long long before = alloc_counter::count();
        alloc_counter::printStacks(stacks);
        eng::Director::getInstance()->mainLoopStep();
        alloc_counter::printStacks(false);
        return alloc_counter::count() - before;
    }
    void record(long long used)
    {
        if (used > most) {
            most = used;
            mostAt = frames;
        }
        ++frames;
    }
};

} // namespace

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

// A round drawn every frame, as a window draws it (the same walk, culling,
// text, particles and quads; the software renderer takes them), allocates
// nothing from the cast to the last frame before the result opens: with a
// gold hook that turns back at the reel-up and a boss's bite, and a full
// hook with its reel-in's coin labels and fireworks. The frame that opens
// the result belongs to the result screen, which is built then.
TEST_F(FishingPageTest, DrawnRoundsAllocateNothingFromTheCastToTheResult)
{
    MusicHelper::shared()->loadCOMMONEffect();
    // A quarter of the design size: the same quads for a sixteenth of the pixels.
    eng::SoftwareRenderer renderer(180, 320, 0.25f, 0.25f);
    eng::Director::getInstance()->setRenderer(&renderer);
    struct RendererOff {
        ~RendererOff() { eng::Director::getInstance()->setRenderer(nullptr); }
    } off;
    const struct {
        const char* name;
        bool gold;
        int hooks; // 4: the fourth catch fills the hook; else the boss bites
    } cases[] = {{"gold hook, a boss bites", true, 100}, {"normal hook, full", false, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uiData::fishHookNum = c.hooks;
        uiData::fishLifeNum = 30;
        if (c.gold) { // as a treasure box's prize gives it
            page->getHook()->loadFishRes(ObjLineHook::kGold);
            page->getHook()->setLineVisible(false);
        }
        tap(page->getButton(4)); // the round is built in this frame
        ASSERT_EQ(page->getRoundState(), LayerFishing::kCasting);
        const size_t images = eng::TextureCache::getInstance()->names().size();

        FrameAllocs allocs;
        for (int guard = 0; page->getRoundState() == LayerFishing::kCasting && guard < 600; ++guard)
            allocs.step();
        ASSERT_EQ(page->getRoundState(), LayerFishing::kRising);
        // The sea stays where it swims and is drawn; only the chosen boss
        // bites, and only when it is put at the hook.
        ObjFish* boss = objectsOfKind(95).at(0);
        for (auto& o : page->getSeaObjects())
            if (ObjFish::isBombOrBoss(o->getFishID())) o->setFishXY(360, 100000);
        std::vector<ObjFish*> catchable;
        for (auto& o : page->getSeaObjects())
            if (CatchPool::isCatchable(o->getFishID())) catchable.push_back(o.get());
        ASSERT_GE(catchable.size(), 6u);
        if (c.gold) {
            // One catch a frame, two in one frame, the popups play and
            // leave, then the bite.
            for (size_t i = 0; i < 4; ++i) {
                placeAtHook(catchable[i]);
                allocs.step();
            }
            placeAtHook(catchable[4]);
            placeAtHook(catchable[5]);
            allocs.step();
            for (int i = 0; i < 70; ++i)
                allocs.step();
            placeAtHook(boss);
            allocs.step();
        } else {
            for (size_t i = 0; i < catchable.size() && page->getRoundState() == LayerFishing::kRising; ++i) {
                placeAtHook(catchable[i]);
                allocs.step();
            }
        }
        ASSERT_EQ(page->getRoundState(), LayerFishing::kReelingUp);
        // The reel-up and reel-in, up to the frame that opens the result
        // (that frame is the result's, not the round's).
        for (int guard = 0; guard < 4000; ++guard) {
            long long used = FrameAllocs::run();
            if (page->getRoundState() == LayerFishing::kIdle) break;
            allocs.record(used);
        }
        ASSERT_EQ(page->getRoundState(), LayerFishing::kIdle);
        EXPECT_FALSE(page->getHook()->isGold());
        EXPECT_GT(allocs.frames, 200);
        EXPECT_EQ(allocs.most, 0) << "most heap allocations in one of " << allocs.frames << " drawn frames, frame "
                                  << allocs.mostAt;
        EXPECT_EQ(eng::TextureCache::getInstance()->names().size(), images) << "images loaded inside the round";
        step(2);
    }
}
