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
// With HOOKLY_ALLOC_STACKS set, every allocation inside a measured frame
// prints its call stack to stderr (see bench/AllocCounter.h).
// Instruction-count mode (timings here swing with the machine's load;
// instruction counts do not): `--frames=N [--line=L] [--walk]` plays N
// rising frames with callgrind collecting only inside them (the whole frame,
// headless; with --walk only the draw walk, into a renderer that counts the
// quads). bench/instructions.sh runs it under callgrind twice and divides
// the difference by the difference in frames, so set-up and the
// collection's own start cost cancel out.
#include "bench/AllocCounter.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/fishing/LayerFishing.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <new>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT // counted only under callgrind anyway
#endif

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

// Resources, a fresh save at line level `line`, the common effects.
void prepareGame(int line)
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
    uiData::fishLineM = line;
    uiData::fishHookNum = 100000; // only bombs and bosses end a rise
    std::srand(1);
    // As the program's start-up does: the common effects are preloaded.
    MusicHelper::shared()->loadCOMMONEffect();
}

// Loads the fishing page at line level `line` and starts a rise; null when
// the content is missing.
LayerFishing* openRound(eng::RefPtr<eng::Scene>& scene, int line = 60)
{
    prepareGame(line);
    scene = LayerFishing::createStandaloneScene();
    eng::Director::getInstance()->runWithScene(scene.get());
    LayerFishing* page = LayerFishing::instance();
    if (!page) return nullptr;
    step();
    startRise(page);
    return page;
}

// Whether measured frames print the call stack of each allocation.
const bool stacks = std::getenv("HOOKLY_ALLOC_STACKS") != nullptr;

constexpr const char* kNoContent = "the fishing page did not load (content missing?)";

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
    LayerFishing* page = openRound(scene);
    if (!page) {
        state.SkipWithError(kNoContent);
        return;
    }

    AllocStats stats;
    for (auto _ : state) {
        if (page->getRoundState() != LayerFishing::kRising) {
            state.PauseTiming();
            startRise(page);
            state.ResumeTiming();
        }
        int catches = page->getCatchCount();
        long long before = alloc_counter::count();
        alloc_counter::printStacks(stacks);
        step();
        alloc_counter::printStacks(false);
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
        LayerFishing* page = openRound(scene);
        if (!page) state.SkipWithError(kNoContent);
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
                alloc_counter::printStacks(stacks);
                step(); // logic and drawing
                alloc_counter::printStacks(false);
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

// Takes the quads and counts them, so the walk's cost is the engine's. Its
// visible area is the design frame, as a backend's is on a 720 × 1280 screen.
struct CountingRenderer : eng::Renderer {
    long long quads = 0;
    CountingRenderer() { setVisibleArea(eng::Rect(0, 0, 720, 1280)); }
    void beginFrame() override {}
    void drawQuad(eng::Texture*, const eng::Vertex*) override { ++quads; }
    void beginStencil(float) override {}
    void beginStencilContent(bool) override {}
    void endStencil() override {}
    void endFrame() override {}
};

// Adds up the on-screen area of the quads it is given: each quad (a
// parallelogram) clipped to the visible area, in design units.
struct FillCounter : eng::Renderer {
    static constexpr float kW = 720, kH = 1280;
    double area = 0;
    long long quads = 0;
    FillCounter() { setVisibleArea(eng::Rect(0, 0, kW, kH)); }
    void beginFrame() override {}
    // Decodes what it is given, as a backend that draws does, so that an
    // image's opacity is known from its first frame on.
    void prepareTexture(eng::Texture* t) override
    {
        if (t && !t->hasPixels()) t->reloadPixels();
    }
    void drawQuad(eng::Texture* t, const eng::Vertex* q) override
    {
        prepareTexture(t);
        ++quads;
        area += onScreenArea(q);
    }
    void beginStencil(float) override {}
    void beginStencilContent(bool) override {}
    void endStencil() override {}
    void endFrame() override {}

    // Clips the quad's outline against the four edges of the screen in
    // turn, then takes the outline's area (shoelace formula).
    static double onScreenArea(const eng::Vertex* q)
    {
        std::vector<eng::Vec2> poly{{q[0].x, q[0].y}, {q[1].x, q[1].y}, {q[3].x, q[3].y}, {q[2].x, q[2].y}}, next;
        auto clip = [&](auto inside, auto cross) {
            next.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                const eng::Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
                if (inside(a)) next.push_back(a);
                if (inside(a) != inside(b)) next.push_back(cross(a, b));
            }
            poly.swap(next);
        };
        auto atX = [](float x) {
            return [x](eng::Vec2 a, eng::Vec2 b) { return eng::Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
        };
        auto atY = [](float y) {
            return [y](eng::Vec2 a, eng::Vec2 b) { return eng::Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
        };
        clip([](eng::Vec2 p) { return p.x >= 0; }, atX(0));
        clip([](eng::Vec2 p) { return p.x <= kW; }, atX(kW));
        clip([](eng::Vec2 p) { return p.y >= 0; }, atY(0));
        clip([](eng::Vec2 p) { return p.y <= kH; }, atY(kH));
        double twice = 0;
        for (size_t i = 0; i < poly.size(); ++i) {
            const eng::Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        return std::fabs(twice) / 2;
    }
};

// Draws `frames` frames into the fill counter and prints what they filled.
void printFill(const char* what, FillCounter& fill, int frames, const std::function<void()>& frame)
{
    fill.area = 0;
    fill.quads = 0;
    for (int i = 0; i < frames; ++i)
        frame();
    const double n = frames > 0 ? frames : 1;
    std::printf("%s screens_per_frame %.2f quads_per_frame %.1f\n", what,
                fill.area / n / (FillCounter::kW * FillCounter::kH), static_cast<double>(fill.quads) / n);
}

// The fill mode (see the top of the file).
int measureFill()
{
    constexpr int kFrames = 120;
    eng::TextureCache::getInstance()->setKeepPixels(false);
    FillCounter fill;
    auto* director = eng::Director::getInstance();
    director->setRenderer(&fill);
    eng::RefPtr<eng::Scene> scene;
    // The round first: openRound sets up the resources and the save.
    LayerFishing* page = openRound(scene);
    if (!page) {
        std::fprintf(stderr, "%s\n", kNoContent);
        return 1;
    }
    printFill("round", fill, kFrames, [&] {
        if (page->getRoundState() != LayerFishing::kRising) startRise(page);
        step();
    });
    closeRound(scene);
    // The idle home on its fishing page, the tutorial done, once its
    // opening moves have settled.
    prepareGame(60);
    uiData::fishTeachIndex = 7;
    scene = LayerFishHome::createScene();
    director->runWithScene(scene.get());
    for (int i = 0; i < 240; ++i)
        step();
    printFill("home", fill, kFrames, step);
    closeRound(scene);
    director->setRenderer(nullptr);
    eng::TextureCache::getInstance()->removeAll();
    return 0;
}

// The instruction-count mode (see the top of the file).
int countInstructions(int frames, int line, bool walkOnly)
{
    eng::TextureCache::getInstance()->setKeepPixels(false);
    CountingRenderer renderer;
    auto* director = eng::Director::getInstance();
    director->setRenderer(walkOnly ? &renderer : nullptr);
    eng::RefPtr<eng::Scene> scene;
    LayerFishing* page = openRound(scene, line);
    if (!page) {
        std::fprintf(stderr, "%s\n", kNoContent);
        return 1;
    }
    for (int i = 0; i < frames; ++i) {
        if (page->getRoundState() != LayerFishing::kRising) startRise(page);
        if (walkOnly) {
            director->stepWithoutDrawing();
            CALLGRIND_TOGGLE_COLLECT;
            director->drawScene();
            CALLGRIND_TOGGLE_COLLECT;
        } else {
            CALLGRIND_TOGGLE_COLLECT;
            step();
            CALLGRIND_TOGGLE_COLLECT;
        }
    }
    std::printf("frames %d line %d sea_objects %zu quads_per_frame %.1f\n", frames, line, page->getSeaObjects().size(),
                frames ? static_cast<double>(renderer.quads) / frames : 0.0);
    closeRound(scene);
    director->setRenderer(nullptr);
    eng::TextureCache::getInstance()->removeAll();
    return 0;
}

} // namespace

BENCHMARK(BM_RoundFrameLine60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundFrameLine60Window)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    int frames = -1, line = 60;
    bool walk = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fill") == 0) return measureFill();
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::atoi(argv[i] + 9);
        if (std::strncmp(argv[i], "--line=", 7) == 0) line = std::clamp(std::atoi(argv[i] + 7), 1, 1000);
        if (std::strcmp(argv[i], "--walk") == 0) walk = true;
    }
    if (frames >= 0) return countInstructions(frames, line, walk);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
