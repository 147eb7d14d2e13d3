#pragma once
// What the allocation tests share: frames stepped with their heap
// allocations counted, and two rounds drawn every frame into a renderer.
// Include it after bench/AllocCounter.h, in the one file of a test program
// that includes that (it replaces the program's operator new). With
// HOOKLY_ALLOC_STACKS set, each allocation in a counted frame prints its call
// stack (see bench/AllocCounter.h).
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/fishing/CatchPool.h"
#include "game/ui/MusicHelper.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <algorithm>
#include <cstdlib>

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

class DrawnRoundTest : public FishingPageTest {
  protected:
    // Images a GPU backend had not uploaded when a round had started.
    std::vector<std::string> notUploadedAtRoundStart;

    // A round drawn every frame into `renderer`, as a window draws it (the
    // same walk, culling, text, particles and quads), allocates nothing from
    // the cast to the last frame before the result opens: with a gold hook
    // that turns back at the reel-up and a boss's bite, and a full hook with
    // its reel-in's coin labels and fireworks. The frame that opens the
    // result belongs to the result screen, which is built then. Warming up
    // plays the same rounds and checks no count: a GL driver compiles and
    // keeps the programs of new drawing states (its own allocations) then.
    void expectDrawnRoundsAllocateNothing(eng::Renderer& renderer, bool warmUp = false)
    {
        MusicHelper::shared()->loadCOMMONEffect();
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
            eng::TextureCache::getInstance()->forEach([this](eng::Texture* t) {
                if (!t->backendHandle) notUploadedAtRoundStart.push_back(t->getName());
            });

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
                // Meanwhile the player drags the hook across.
                using Input = eng::Director::InputType;
                auto* director = eng::Director::getInstance();
                director->queueInput(Input::TouchDown, 1, eng::Vec2(200, 400));
                for (int i = 0; i < 70; ++i) {
                    director->queueInput(Input::TouchMove, 1, eng::Vec2(200.0f + 4.0f * i, 400));
                    allocs.step();
                }
                director->queueInput(Input::TouchUp, 1, eng::Vec2(480, 400));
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
            if (!warmUp) {
                EXPECT_EQ(allocs.most, 0)
                    << "most heap allocations in one of " << allocs.frames << " drawn frames, frame " << allocs.mostAt;
            }
            EXPECT_EQ(eng::TextureCache::getInstance()->names().size(), images) << "images loaded inside the round";
            step(2);
        }
    }
};
