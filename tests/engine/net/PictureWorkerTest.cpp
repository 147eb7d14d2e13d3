/*
 * Drives PictureWorker with one good picture and two bad ones, and checks which thread does what.
 * Requests go in from the frame thread, decoding and its log line happen on the worker, and
 * completions arrive only while the director is stepped. The callbacks append to shared lists
 * without a lock, which holds because they run on the thread that reads them.
 */
#include "engine/net/PictureWorker.h"

#include "engine/backend/headless/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace eng;
namespace fs = std::filesystem;

namespace {

std::vector<char> pngBytes(int w, int h)
{
    // The process id keeps test processes running side by side from overwriting each other's file.
    fs::path p = fs::temp_directory_path() / ("hookly_worker_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(writePng(p.string(), w, h, std::vector<unsigned char>(size_t(w) * h * 4, 90)));
    std::ifstream in(p, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(p);
    return bytes;
}

// Steps the director until the condition holds, giving up after five seconds so that a lost
// completion fails the test instead of hanging it. The short sleep leaves the worker time to
// decode.
bool stepUntil(const std::function<bool()>& done)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Director::getInstance()->mainLoopStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

// The decoding happens on the worker (its refusal line is logged there); the
// texture and the completion arrive on the frame thread, in request order.
TEST(PictureWorker, DecodesOffTheFrameThreadAndCompletesOnIt)
{
    Director::getInstance()->reset();
    Director::getInstance()->runWithScene(Scene::create());
    std::mutex m;
    std::vector<std::thread::id> logThreads;
    LogSink old = setLogSink([&](const std::string& line) {
        // The sink can be called from the worker and the frame thread alike, hence the lock.
        std::lock_guard<std::mutex> lock(m);
        if (line.find("picture: refused 'page'") != std::string::npos) logThreads.push_back(std::this_thread::get_id());
    });
    const std::thread::id frameThread = std::this_thread::get_id();
    const PictureLimits limits{1 << 20, 64, 64 * 64 * 4};
    std::vector<std::string> order;
    std::vector<std::thread::id> doneThreads;
    PictureWorker worker;
    worker.decode(pngBytes(16, 8), "good", limits, [&](RefPtr<Texture> t) {
        order.push_back(t ? "good " + std::to_string(t->getPixelsWide()) : "good null");
        doneThreads.push_back(std::this_thread::get_id());
    });
    worker.decode({'<', 'h', '>'}, "page", limits, [&](RefPtr<Texture> t) {
        order.push_back(t ? "page" : "page null");
        doneThreads.push_back(std::this_thread::get_id());
    });
    // One pixel over the side cap of 64, while 65 × 1 × 4 = 260 decoded bytes stay far below the
    // 16384 allowed, so the side alone is the reason for refusal.
    worker.decode(pngBytes(65, 1), "wide", limits,
                  [&](RefPtr<Texture> t) { order.push_back(t ? "wide" : "wide null"); });
    EXPECT_TRUE(order.empty()) << "nothing completes inside the request";
    ASSERT_TRUE(stepUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"good 16", "page null", "wide null"}));
    for (auto id : doneThreads)
        EXPECT_EQ(id, frameThread);
    setLogSink(old);
    ASSERT_EQ(logThreads.size(), 1u);
    EXPECT_NE(logThreads[0], frameThread);
    Director::getInstance()->reset();
}
