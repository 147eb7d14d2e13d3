// A writer process saves over and over and is killed with SIGKILL at random
// moments; after every kill the save must read back as one whole state that
// was being written: right size, every field carrying the same generation,
// and never older than the state seen after the previous kill.
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "game/state/uiData.h"
#include "game/state/uiDataTime.h"
#include "game/state/uiRms.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 80;
constexpr int kMaxDelayMicros = 12000;

// Visits every int the save holds outside the reserved block and the name,
// plain and atomic alike, so the writer can stamp them and the check can
// compare them with one list.
template <class F> void eachSavedInt(F&& f)
{
    using D = uiData;
    using T = uiDataTime;
    for (int* v : {&D::teachIndex,
                   &D::highScore,
                   &D::curCoin,
                   &D::curZuan,
                   &D::loginDays,
                   &D::firstAllDays,
                   &D::onLineReceivedCount,
                   &D::playerID,
                   &D::ThemeID,
                   &D::curModeID,
                   &D::vipLevel,
                   &D::vipLastAllDays,
                   &D::vipDayShowCount,
                   &D::showTopPromptCount,
                   &D::winCountCurDay,
                   &D::lastAllDays,
                   &D::lastSecs,
                   &D::fishLifeNum,
                   &D::fishLineM,
                   &D::fishHookNum,
                   &D::curAquariaCoin,
                   &D::fishRoleID,
                   &D::fishShipID,
                   &D::fishTeachIndex,
                   &D::privacyShowCount,
                   &T::installDays,
                   &T::lastLoginAllDays,
                   &T::curdayLoginCount,
                   &T::curdayWinCount,
                   &T::curdayFailCount,
                   &T::rateShowAllCount,
                   &T::curdayShowRateCount,
                   &T::loginDays7,
                   &T::firstLoginAllDays,
                   &T::last7AllDays,
                   &T::loginDays28,
                   &T::last28AllDays,
                   &T::lastOnlineSecs})
        f(*v);
    for (int& v : D::scoreTop)
        f(v);
    for (int& v : D::highScoreModes)
        f(v);
    for (int& v : D::fishInfoRoles)
        f(v);
    for (int& v : D::fishInfoShips)
        f(v);
    for (FishInfoSlot& s : D::fishInfoBox) {
        f(s.fishID);
        f(s.level);
    }
    int t = 0;
    for (std::atomic<int>* a : {&D::fishLifeTime, &T::onLineSecond, &T::onLineAccSecond}) {
        t = a->load();
        f(t);
        a->store(t);
    }
}

// The name changes length with the generation, so a torn write would also
// show in the file size.
std::string nameOf(int generation)
{
    return std::string(static_cast<size_t>(1 + generation % 9), char('a' + generation % 26));
}

void stamp(int generation)
{
    eachSavedInt([generation](int& v) { v = generation; });
    uiData::ishasCommitPlayerName = generation % 2 == 1;
    uiData::isHaveNewFish = generation % 2 == 0;
    uiData::PlayerName = nameOf(generation);
}

// The generation the whole save carries, or -1 (with a test failure) when
// any field disagrees.
int readGeneration(const fs::path& save)
{
    uiData::resetToLoadValues();
    uiRms::readRMS();
    int g = uiData::curCoin;
    int mismatches = 0;
    eachSavedInt([&](int& v) { mismatches += v != g; });
    EXPECT_EQ(mismatches, 0) << "fields of different saves mixed, generation " << g;
    EXPECT_EQ(uiData::PlayerName, nameOf(g));
    EXPECT_EQ(uiData::ishasCommitPlayerName, g % 2 == 1);
    EXPECT_EQ(uiData::isHaveNewFish, g % 2 == 0);
    EXPECT_EQ(fs::file_size(save), static_cast<uintmax_t>(uiRms::kFixedSize) + nameOf(g).size());
    return mismatches == 0 ? g : -1;
}

// Child: saves generations first, first+1, … until killed; one byte on the
// pipe once the first save is in place.
[[noreturn]] void writeForever(int first, int readyFd)
{
    for (int g = first;; ++g) {
        stamp(g);
        if (!uiRms::writeRMS()) _exit(3);
        if (g == first) {
            char c = 1;
            if (::write(readyFd, &c, 1) != 1) _exit(4);
            ::close(readyFd);
        }
    }
}

class SaveCrashTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("hookly_crash_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
        uiData::resetToLoadValues();
        // Thousands of saves each log a line; keep the output readable.
        oldSink = eng::setLogSink([](const std::string&) {});
    }
    void TearDown() override
    {
        eng::setLogSink(oldSink);
        uiData::resetToLoadValues();
        fs::remove_all(dir);
    }
    fs::path dir;
    eng::LogSink oldSink;
};

TEST_F(SaveCrashTest, KilledWriterLeavesOneWholeSave)
{
    const fs::path save = dir / "hookly_rms_db";
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay(0, kMaxDelayMicros);
    int last = 0;
    int tmpLeftBehind = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writeForever(last + 1, fds[1]);
        }
        ::close(fds[1]);
        char c = 0;
        ASSERT_EQ(::read(fds[0], &c, 1), 1) << "writer died before its first save";
        ::close(fds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped by itself: " << status;

        bool tmpPresent = false;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            if (name == "hookly_rms_db") continue;
            // Only the writer's temporary file may sit beside the save.
            tmpPresent = true;
            EXPECT_EQ(name.rfind("hookly_rms_db", 0), 0u) << "stray file " << name;
        }
        tmpLeftBehind += tmpPresent;

        int g = readGeneration(save);
        ASSERT_GT(g, 0) << "after kill " << kill;
        ASSERT_GE(g, last + 1) << "save went back in time after kill " << kill;
        last = g;
    }
    // Most kills land inside a write; if none did the test proved nothing.
    EXPECT_GT(tmpLeftBehind, 0);
    std::printf("%d kills, %d inside a write, %d generations saved\n", kKills, tmpLeftBehind, last);
}

} // namespace
