// One frame of a round at line level 60 (the full sea: page update, hook
// logic and the collision loop). Reports time per frame and heap allocations
// per frame during the rise: over all frames, over the frames without a
// catch, and the most any one frame made (catch and bite frames included:
// what they show is built at round start, which is not timed); and the
// process's peak resident memory.
//   BM_RoundFrameLine60: headless (no drawing; images keep alpha masks only,
//     as the headless program does).
//   BM_RoundFrameLine60Window: in a window (run under xvfb-run), drawn
//     straight into it as the game does: the quads and batches submitted and
//     the thread's CPU time per frame before SDL_RenderPresent.
#include "bench/AllocCounter.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/fishing/LayerFishing.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <sys/resource.h>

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

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double peakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Loads the fishing page at line level 60 and starts a rise; null (and the
// benchmark skipped) when the content is missing.
LayerFishing* openRound(benchmark::State& state, eng::RefPtr<eng::Scene>& scene)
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
    // As the program's start-up does: the common effects are preloaded.
    MusicHelper::shared()->loadCOMMONEffect();

    scene = LayerFishing::createStandaloneScene();
    eng::Director::getInstance()->runWithScene(scene.get());
    LayerFishing* page = LayerFishing::instance();
    if (!page) {
        state.SkipWithError("the fishing page did not load (content missing?)");
        return nullptr;
    }
    step();
    startRise(page);
    return page;
}

void closeRound(eng::RefPtr<eng::Scene>& scene)
{
    eng::Director::getInstance()->reset();
    scene = nullptr;
    uiData::resetToLoadValues();
    eng::setLogSink({});
}

// Allocation counts over the frames of a rise.
struct AllocStats {
    long long frames = 0, allocs = 0, quietFrames = 0, quietAllocs = 0, most = 0;
    void add(long long used, bool quiet)
    {
        ++frames;
        allocs += used;
        most = std::max(most, used);
        if (quiet) {
            ++quietFrames;
            quietAllocs += used;
        }
    }
    void report(benchmark::State& state) const
    {
        auto per = [](long long n, long long d) { return d ? static_cast<double>(n) / static_cast<double>(d) : 0.0; };
        state.counters["allocs_per_frame"] = per(allocs, frames);
        state.counters["allocs_per_quiet_frame"] = per(quietAllocs, quietFrames);
        state.counters["allocs_most_in_a_frame"] = static_cast<double>(most);
        state.counters["quiet_frame_share"] = per(quietFrames, frames);
    }
};

void BM_RoundFrameLine60(benchmark::State& state)
{
    eng::TextureCache::getInstance()->removeAll();
    eng::TextureCache::getInstance()->setKeepPixels(false);
    eng::RefPtr<eng::Scene> scene;
    LayerFishing* page = openRound(state, scene);
    if (!page) return;

    AllocStats stats;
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
        stats.add(used, page->getCatchCount() == catches && page->getRoundState() == LayerFishing::kRising);
    }
    state.counters["sea_objects"] = static_cast<double>(page->getSeaObjects().size());
    stats.report(state);
    state.counters["peak_rss_MiB"] = peakRssMiB();
    closeRound(scene);
    eng::TextureCache::getInstance()->setKeepPixels(true);
}

void BM_RoundFrameLine60Window(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL window here (run under xvfb-run)");
        return;
    }
    // The desktop program's default window: 360 × 640 showing a 720 × 1280 frame.
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 360, 640, SDL_WINDOW_SHOWN);
    SDL_Renderer* sdl =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!sdl) {
        state.SkipWithError("no accelerated SDL renderer");
        if (window) SDL_DestroyWindow(window);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    state.SetLabel(info.name);
    eng::TextureCache::getInstance()->removeAll();
    {
        eng::SdlRenderer renderer(sdl);
        renderer.setFrame(720, 1280, 1, 1);
        renderer.setDrawToWindow(true);
        eng::Director::getInstance()->setRenderer(&renderer);
        eng::RefPtr<eng::Scene> scene;
        LayerFishing* page = openRound(state, scene);
        if (page) {
            AllocStats stats;
            double cpu = 0;
            long long quads = 0, batches = 0, frames = 0;
            for (auto _ : state) {
                if (page->getRoundState() != LayerFishing::kRising) {
                    state.PauseTiming();
                    startRise(page);
                    state.ResumeTiming();
                }
                int catches = page->getCatchCount();
                long long before = alloc_counter::count();
                double t0 = threadCpuSeconds();
                step(); // logic and drawing
                cpu += threadCpuSeconds() - t0;
                long long used = alloc_counter::count() - before;
                renderer.present();
                stats.add(used, page->getCatchCount() == catches && page->getRoundState() == LayerFishing::kRising);
                quads += renderer.quadCount();
                batches += renderer.batchCount();
                ++frames;
            }
            stats.report(state);
            auto per = [frames](double v) { return frames ? v / static_cast<double>(frames) : 0.0; };
            state.counters["cpu_before_present_us"] = per(cpu * 1e6);
            state.counters["quads"] = per(static_cast<double>(quads));
            state.counters["batches"] = per(static_cast<double>(batches));
            state.counters["peak_rss_MiB"] = peakRssMiB();
        }
        closeRound(scene);
        eng::Director::getInstance()->setRenderer(nullptr);
        eng::TextureCache::getInstance()->removeAll(); // while the renderer holding their uploads lives
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

BENCHMARK(BM_RoundFrameLine60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundFrameLine60Window)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
