/*
 * Gives each test its own directory, clock and log, and puts the shared state back afterwards.
 * SetUp() has to run before any game call, because uiData, the file utilities, the clock and the
 * log sink are global to the process. Tests then place files with writeSave() and writeResource(),
 * run the game code and inspect saveBytes() and logLines. The two little-endian helpers patch and
 * read single fields of such a byte buffer.
 */
#pragma once
// A clean game state for one test: fresh statics, a private writable
// directory, an empty resource search path, a fixed wall clock and the log
// captured.
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "game/state/WallClock.h"
#include "game/state/uiData.h"
#include "game/state/uiDataTime.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class StateTestEnv : public ::testing::Test {
  protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // Process id plus test name keeps test processes that run side by side out of each other's
        // files.
        dir = fs::temp_directory_path() / ("hookly_state_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir / "res");
        // Must be taken before the paths are replaced below, as TearDown() restores from it.
        savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->setWritablePath(dir.string());
        eng::FileUtils::getInstance()->setSearchPaths({(dir / "res").string()});
        uiData::resetToLoadValues();
        setLocalTime(2024, 3, 1, 12, 0, 0);
        // The sink holds a pointer to this fixture, so TearDown() has to take it out before the
        // object dies.
        oldSink = eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        eng::setLogSink(oldSink);
        WallClock::set({});
        uiData::resetToLoadValues();
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
        std::filesystem::remove_all(dir);
    }

    // Fixes the wall clock at a local date and time.
    void setLocalTime(int y, int mo, int d, int h, int mi, int s)
    {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = s;
        // A negative value lets mktime work out whether daylight saving applies on that date.
        tm.tm_isdst = -1;
        time_t t = std::mktime(&tm);
        // The time is captured by value: the clock stands still until it is set again.
        WallClock::set([t] { return t; });
    }

    std::string savePath() const { return (dir / "hookly_rms_db").string(); }
    std::vector<unsigned char> saveBytes() const
    {
        // A missing file yields an empty vector, just like an empty one.
        std::ifstream in(savePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeSave(const std::vector<unsigned char>& bytes) const
    {
        // Bypasses uiRms, so damaged or cut saves can be placed; an empty vector leaves a file of
        // 0 bytes.
        std::ofstream out(savePath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeResource(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories((dir / "res" / name).parent_path());
        std::ofstream(dir / "res" / name) << text;
    }
    bool logged(const std::string& prefix) const
    {
        // rfind with position 0 can match at the start alone, which makes it a prefix test.
        for (auto& l : logLines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::filesystem::path dir;
    std::vector<std::string> savedPaths;
    std::vector<std::string> logLines;
    eng::LogSink oldSink;
};

// Little-endian int32 at an offset of a byte buffer.
inline int32_t readLE32(const std::vector<unsigned char>& b, size_t off)
{
    // Bytes are widened to unsigned first, as a shift by 24 could reach the sign bit of an int.
    // The caller must ensure off + 3 is inside the buffer.
    return static_cast<int32_t>(uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
                                uint32_t(b[off + 3]) << 24);
}
inline void writeLE32(std::vector<unsigned char>& b, size_t off, int32_t v)
{
    // Lowest byte first: 1000 (0x3E8) is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<unsigned char>(uint32_t(v) >> (8 * i));
}
