// One frame of a round at line level 60 (the full sea: page update, hook
// logic and the collision loop), headless. Reports ns per frame and heap
// allocations per frame during the rise: over all frames, and over the
// frames without a catch (a catch creates its popup and hooked fish).
#include "bench/AllocCounter.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/fishing/LayerFishing.h"
#include "game/state/uiData.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

void step()
{
    eng::Director::getInstance()->mainLoopStep();
}

void tap(eng::Node* n)
{
    const eng::Size& s = n->getContentSize();
    eng::Vec2 p = n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    auto* d = eng::Director::getInstance();
    d->queueInput(eng::Director::InputType::TouchDown, 1, p);
    step();
    d->queueInput(eng::Director::InputType::TouchUp, 1, p);
    step();
}

// Plays rounds until the hook rises again.
void startRise(LayerFishing* page)
{
    for (int guard = 0; page->getRoundState() != LayerFishing::kIdle && guard < 20000; ++guard)
        step();
    uiData::fishLifeNum = 30;
    tap(page->getButton(4));
    for (int guard = 0; page->getRoundState() != LayerFishing::kRising && guard < 2000; ++guard)
        step();
}

void BM_RoundFrameLine60(benchmark::State& state)
{
    eng::setLogSink([](const std::string&) {});
    auto* fu = eng::FileUtils::getInstance();
    // The folder holding "res": the content build's, or HOOKLY_RES_ROOT.
    const char* root = std::getenv("HOOKLY_RES_ROOT");
    fu->setDefaultResourceRootPath(root ? root : std::filesystem::path(HOOKLY_RES_DIR).parent_path().string());
    fu->setSearchPaths({"res"});
    auto tmp = std::filesystem::temp_directory_path() / "hookly_bench_round";
    std::filesystem::create_directories(tmp);
    fu->setWritablePath(tmp.string() + "/");
    eng::Director::getInstance()->reset();
    uiData::resetToLoadValues();
    uiData::getInstance();
    uiData::fishLineM = 60;
    uiData::fishHookNum = 100000; // only bombs and bosses end a rise
    std::srand(1);

    auto scene = LayerFishing::createStandaloneScene();
    eng::Director::getInstance()->runWithScene(scene.get());
    LayerFishing* page = LayerFishing::instance();
    if (!page) {
        state.SkipWithError("the fishing page did not load (content missing?)");
        return;
    }
    step();
    startRise(page);

    long long frames = 0, allocs = 0, quietFrames = 0, quietAllocs = 0;
    for (auto _ : state) {
        if (page->getRoundState() != LayerFishing::kRising) {
            state.PauseTiming();
            startRise(page);
            state.ResumeTiming();
        }
        int catches = page->getCatchCount();
        long long before = alloc_counter::count();
        step();
        long long used = alloc_counter::count() - before;
        ++frames;
        allocs += used;
        if (page->getCatchCount() == catches && page->getRoundState() == LayerFishing::kRising) {
            ++quietFrames;
            quietAllocs += used;
        }
    }
    state.counters["sea_objects"] = static_cast<double>(page->getSeaObjects().size());
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["allocs_per_quiet_frame"] = quietFrames ? static_cast<double>(quietAllocs) / quietFrames : 0;
    state.counters["quiet_frame_share"] = frames ? static_cast<double>(quietFrames) / frames : 0;

    eng::Director::getInstance()->reset();
    scene = nullptr;
    uiData::resetToLoadValues();
    eng::setLogSink({});
}

} // namespace

BENCHMARK(BM_RoundFrameLine60)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
