// The C++ half of the JNI-overhead benchmark: the host glue's drawFrame and
// touchMoved called from C++ on the game's home page (after the splash and
// the privacy consent), exactly as the natives call them. The Java half,
// bench/java/JniOverheadBench.java (target bench_jni), makes the same calls
// through the library's natives; the difference is the JNI cost per call.
#include "engine/base/Log.h"
#include "game/app/GameAppOwner.h"
#include "library/HostedRuntime.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kMovesPerFrame = 64; // touches between two frames, as the Java half

HostedRuntime& homePage()
{
    static HostedRuntime* rt = [] {
        eng::setLogSink([](const std::string&) {});
        GameAppOwner::libraryInit();
        auto save = std::filesystem::temp_directory_path() / "hookly_bench_hosted";
        std::filesystem::remove_all(save);
        auto* r = new HostedRuntime();
        r->init(HOOKLY_RES_DIR, save.string());
        r->surfaceCreated();
        r->surfaceChanged(kWidth, kHeight);
        for (int i = 0; i < 200; ++i)
            r->drawFrame();
        r->touch(TouchPhase::Began, 0, 360, kHeight - 344); // agree to the privacy terms
        r->drawFrame();
        r->touch(TouchPhase::Ended, 0, 360, kHeight - 344);
        for (int i = 0; i < 120; ++i)
            r->drawFrame();
        return r;
    }();
    return *rt;
}

void BM_DrawFrameFromCpp(benchmark::State& state)
{
    HostedRuntime& rt = homePage();
    for (auto _ : state)
        rt.drawFrame();
}
BENCHMARK(BM_DrawFrameFromCpp);

// Moves of one finger in a dead corner of the page; each batch is followed
// by a frame that takes the queue. Only the moves are timed, with the same
// clock reading per batch as the Java half.
void BM_TouchMovedFromCpp(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    HostedRuntime& rt = homePage();
    rt.touch(TouchPhase::Began, 1, 5, 5);
    for (auto _ : state) {
        auto t0 = clock::now();
        for (int i = 0; i < kMovesPerFrame; ++i)
            rt.touch(TouchPhase::Moved, 1, 5 + float(i & 7), 5);
        state.SetIterationTime(std::chrono::duration<double>(clock::now() - t0).count());
        rt.drawFrame();
    }
    rt.touch(TouchPhase::Ended, 1, 5, 5);
    rt.drawFrame();
    // Time is per batch; the counter gives it per call.
    state.counters["calls"] = benchmark::Counter(double(state.iterations() * kMovesPerFrame),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TouchMovedFromCpp)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
