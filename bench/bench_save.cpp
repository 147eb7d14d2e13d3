// The save file: a whole write (temporary file, fsync, rename, directory
// fsync) and a whole read of the 1842-byte layout.
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Sets up a private save folder, silent logging and fresh game data for one benchmark run. The
// process id in its name keeps two runs apart.
struct SaveDir {
    SaveDir()
    {
        dir = std::filesystem::temp_directory_path() / ("hookly_bench_save_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The path must be set before the first writeRMS or readRMS, or the benchmark would use
        // another folder.
        eng::FileUtils::getInstance()->setWritablePath(dir.string());
        eng::setLogSink([](const std::string&) {});
        uiData::resetToLoadValues();
        uiData::getInstance()->initDataInfo();
    }
    ~SaveDir()
    {
        eng::setLogSink({});
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Each pass changes the coin count first, so successive writes don't carry identical data.
void BM_SaveWrite(benchmark::State& state)
{
    SaveDir d;
    for (auto _ : state) {
        uiData::curCoin++;
        if (!uiRms::writeRMS()) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveRead(benchmark::State& state)
{
    SaveDir d;
    // This untimed write gives the loop a file to read.
    uiRms::writeRMS();
    for (auto _ : state) {
        uiRms::readRMS();
        // Keeps the compiler from treating the loaded value as unused.
        benchmark::DoNotOptimize(uiData::curCoin);
    }
}
BENCHMARK(BM_SaveRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
