// What a downloaded picture costs the frame thread: decoded there (as the
// pictures once were) against decoded on the picture worker, where the frame
// thread only wraps the finished pixels into a texture. Manual time counts
// only the frame step that receives the picture.
#include "engine/backend/headless/PngWriter.h"
#include "engine/net/PictureWorker.h"
#include "engine/render/DownloadedPicture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWide = 720, kHigh = 1280;
const eng::PictureLimits kLimits{4u << 20, 2048, size_t(2048) * 2048 * 4};

// A full-screen picture that compresses like artwork: gradients with noise.
const std::vector<char>& pictureBytes()
{
    static const std::vector<char> bytes = [] {
        std::vector<unsigned char> px(size_t(kWide) * kHigh * 4);
        std::mt19937 rng(7);
        for (int y = 0; y < kHigh; ++y)
            for (int x = 0; x < kWide; ++x) {
                unsigned char* p = &px[(size_t(y) * kWide + x) * 4];
                p[0] = static_cast<unsigned char>(x / 3 + rng() % 8);
                p[1] = static_cast<unsigned char>(y / 5 + rng() % 8);
                p[2] = static_cast<unsigned char>((x + y) / 8);
                p[3] = 255;
            }
        auto path = std::filesystem::temp_directory_path() / ("bench_picture_" + std::to_string(::getpid()) + ".png");
        eng::writePng(path.string(), kWide, kHigh, px);
        std::ifstream in(path, std::ios::binary);
        std::vector<char> out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::filesystem::remove(path);
        return out;
    }();
    return bytes;
}

void BM_PictureDecodedOnTheFrameThread(benchmark::State& state)
{
    const auto& bytes = pictureBytes();
    for (auto _ : state) {
        auto t = eng::DownloadedPicture::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                                "bench", kLimits);
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_PictureDecodedOnTheFrameThread)->Unit(benchmark::kMicrosecond);

void BM_PictureFromTheWorkerFrameThreadShare(benchmark::State& state)
{
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    d->runWithScene(eng::Scene::create());
    const auto& bytes = pictureBytes();
    for (auto _ : state) {
        bool done = false;
        eng::PictureWorker::shared().decode(bytes, "bench", kLimits, [&](eng::RefPtr<eng::Texture> t) {
            benchmark::DoNotOptimize(t.get());
            done = true;
        });
        // Frames go on as usual while the worker decodes; the picture's cost
        // is the step that receives it.
        double arrivalStep = 0;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            auto t0 = std::chrono::steady_clock::now();
            d->stepWithoutDrawing();
            arrivalStep = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        state.SetIterationTime(arrivalStep);
    }
    d->reset();
}
// The manual time is tiny, so a fixed count keeps the run short.
BENCHMARK(BM_PictureFromTheWorkerFrameThreadShare)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
