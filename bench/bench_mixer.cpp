// The engine mixer as the audio thread runs it: the cost of 10 ms of 48 kHz
// stereo with eight of the game's effects looping and the game's music
// streaming (decoded as it plays), in µs and as a share of those 10 ms; the
// heap calls the render makes (operator new, counted here; malloc is counted
// by the mixer_alloc_tests test). Then how soon after the engine exists a
// requested sound is audible, and what preloading the 24 common effects
// costs the frame that does it.
#include "bench/AllocCounter.h"
#include "engine/audio/MixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr size_t kFrames10ms = eng::Mixer::kRate / 100;

const char* const kEffects[] = {"soundfish/btbutton.mp3", "soundfish/score.mp3",      "soundfish/fish_collision.mp3",
                                "soundfish/hookdown.mp3", "soundfish/hookupline.mp3", "soundfish/hookup.mp3",
                                "soundfish/upgrade.mp3",  "soundfish/open_layer.mp3"};

bool useResources()
{
    eng::setLogSink([](const std::string&) {});
    eng::FileUtils::getInstance()->setSearchPaths({HOOKLY_RES_DIR});
    return eng::FileUtils::getInstance()->isFileExist("soundfish/bggame.mp3");
}

void BM_MixerRender10ms(benchmark::State& state)
{
    if (!useResources()) return state.SkipWithError("no resource tree");
    eng::MixerAudioEngine audio;
    audio.playBackgroundMusic("soundfish/bggame.mp3", true);
    const int voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i)
        audio.playEffect(kEffects[i % 8], true, 1.0f + 0.03f * static_cast<float>(i), 0, 1);
    std::vector<int16_t> out(2 * kFrames10ms);
    long long heap = 0;
    double seconds = 0;
    for (auto _ : state) {
        long long before = alloc_counter::count();
        auto t0 = std::chrono::steady_clock::now();
        audio.mixer().render(out.data(), kFrames10ms);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        heap += alloc_counter::count() - before;
        benchmark::DoNotOptimize(out.data());
    }
    if (audio.mixer().activeVoices() != voices) state.SkipWithError("a looping voice ended");
    state.counters["heap_calls"] = static_cast<double>(heap);
    // The time of one render over the 10 ms of sound it makes.
    state.counters["percent_of_real_time"] = 100.0 * seconds / (static_cast<double>(state.iterations()) * 0.010);
}
BENCHMARK(BM_MixerRender10ms)->Arg(0)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// From a new engine to the first audible sample of an effect asked for at
// once (read and decoded on demand), in wall time plus the sound it took.
void BM_FirstSoundAfterInit(benchmark::State& state)
{
    if (!useResources()) return state.SkipWithError("no resource tree");
    double worstMs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        eng::MixerAudioEngine audio;
        audio.playEffect("soundfish/btbutton.mp3", false, 1, 0, 1);
        std::vector<int16_t> out(2 * kFrames10ms);
        size_t frames = 0;
        bool heard = false;
        while (!heard && frames < eng::Mixer::kRate) {
            audio.mixer().render(out.data(), kFrames10ms);
            for (size_t i = 0; i < out.size() && !heard; ++i)
                if (out[i] != 0) {
                    heard = true;
                    frames += i / 2;
                }
            if (!heard) frames += kFrames10ms;
        }
        double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worstMs = std::max(worstMs, wallMs + 1000.0 * static_cast<double>(frames) / eng::Mixer::kRate);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_FirstSoundAfterInit)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PreloadCommonEffects(benchmark::State& state)
{
    if (!useResources()) return state.SkipWithError("no resource tree");
    std::vector<std::string> names = {
        "soundfish/btbutton.mp3",   "soundfish/score.mp3",      "soundfish/fish_collision.mp3",
        "soundfish/hookdown.mp3",   "soundfish/hookupline.mp3", "soundfish/hookup.mp3",
        "soundfish/upgrade.mp3",    "soundfish/open_layer.mp3", "soundfish/momey_small.mp3",
        "soundfish/money_more.mp3", "soundfish/boss_1.mp3",     "soundfish/boss_2.mp3",
        "soundfish/boss_3.mp3",     "soundfish/boss_4.mp3"};
    for (int i = 0; i < 5; ++i) {
        names.push_back("soundfish/say_role_" + std::to_string(i) + ".mp3");
        names.push_back("soundfish/ship_" + std::to_string(i) + ".mp3");
    }
    for (auto _ : state) {
        eng::MixerAudioEngine audio;
        for (const std::string& n : names)
            audio.preloadEffect(n);
    }
}
BENCHMARK(BM_PreloadCommonEffects)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
