// Short runs of the real hookly-sim program: a seed gives the same CSV
// every time, a session plays the same outside the study process, every
// policy keeps the game's invariants and leaves a save
// that reads back into the state of its last round, and another price
// table changes the outcome.
#include "SimTestSupport.h"
#include "engine/file/FileUtils.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"

#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using simtest::readRows;
using simtest::run;
using simtest::sim;

namespace {

TEST(SimRunTest, ShortRunIsTheSameForASeed)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "hookly-sim starts itself per session, which the emulator cannot follow";
#endif
    fs::path dir = simtest::tempDir("determinism");
    std::string out;
    for (const char* name : {"a", "b"}) {
        std::string args =
            "--policies greedy --seeds 1 --first-seed 7 --days 1 --jobs 1 --out '" + (dir / name).string() + "'";
        ASSERT_EQ(run(sim(args), out), 0) << out;
    }
    std::string a = simtest::readText(dir / "a/default/greedy/seed_7.csv");
    std::string b = simtest::readText(dir / "b/default/greedy/seed_7.csv");
    bool ok = false;
    auto rows = readRows(dir / "a/default/greedy/seed_7.csv", ok);
    ASSERT_TRUE(ok);
    ASSERT_GT(rows.size(), 20u) << "a day of play has more rounds than that";
    EXPECT_EQ(a, b);
    fs::remove_all(dir);
}

// Sessions fork from the study process and take the images it decoded for
// the sessions before them; each one, replayed from its log line as a
// process of its own that decodes everything itself, plays the same rounds
// and leaves the same save.
TEST(SimRunTest, ASessionPlaysTheSameInAProcessOfItsOwn)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "hookly-sim starts itself per session, which the emulator cannot follow";
#endif
    fs::path dir = simtest::tempDir("replay");
    std::string out;
    ASSERT_EQ(run(sim("--policies greedy --seeds 1 --days 1 --jobs 1 --out '" + (dir / "study").string() + "'"), out),
              0)
        << out;
    const std::string runDir = (dir / "study/default/greedy/seed_1").string();
    const std::string replayDir = (dir / "replay/seed_1").string();
    fs::create_directories(replayDir + "/save");
    std::ofstream(replayDir + ".csv") << RoundRow::csvHeader() << '\n';
    std::ifstream log(runDir + "/sessions.log");
    std::string line;
    int sessions = 0;
    while (std::getline(log, line)) {
        size_t colon = line.find(": ");
        if (line.rfind("--- session ", 0) != 0 || colon == std::string::npos) continue;
        std::string cmd = line.substr(colon + 2);
        for (size_t at; (at = cmd.find(runDir)) != std::string::npos;)
            cmd.replace(at, runDir.size(), replayDir);
        ASSERT_EQ(run(cmd + " >/dev/null", out), 0) << cmd << "\n" << out;
        ++sessions;
    }
    EXPECT_EQ(sessions, 4);
    EXPECT_EQ(simtest::readText(replayDir + ".csv"), simtest::readText(runDir + ".csv"));
    for (const auto& f : fs::directory_iterator(runDir + "/save")) {
        SCOPED_TRACE(f.path().filename().string());
        EXPECT_EQ(simtest::readText(replayDir + "/save/" + f.path().filename().string()), simtest::readText(f.path()));
    }
    fs::remove_all(dir);
}

// Reads the save a run left into the game state, as the next start would.
void loadSave(const fs::path& saveDir)
{
    uiData::resetToLoadValues();
    eng::FileUtils::getInstance()->setWritablePath(saveDir.string());
    uiRms::readRMS();
}

TEST(SimRunTest, EveryPolicyKeepsTheInvariantsAndItsSave)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "hookly-sim starts itself per session, which the emulator cannot follow";
#endif
    fs::path dir = simtest::tempDir("invariants");
    std::string out;
    const std::vector<std::string> policies = {"greedy", "saver", "video-lover", "casual:3x5"};
    std::string list;
    for (auto& p : policies)
        list += (list.empty() ? "" : ",") + p;
    ASSERT_EQ(run(sim("--policies " + list + " --seeds 1 --days 1 --jobs 4 --out '" + dir.string() + "'"), out), 0)
        << out;
    for (const std::string& p : policies) {
        SCOPED_TRACE(p);
        bool ok = false;
        auto rows = readRows(dir / "default" / p / "seed_1.csv", ok);
        ASSERT_TRUE(ok);
        ASSERT_FALSE(rows.empty());
        long videos = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const RoundRow& r = rows[i];
            EXPECT_EQ(r.round, static_cast<long>(i + 1));
            EXPECT_GE(r.coins, 0);
            EXPECT_GE(r.lives, 0);
            EXPECT_GE(r.aquariumPool, 0);
            if (i > 0) {
                EXPECT_GE(r.line, rows[i - 1].line) << "round " << r.round;
                EXPECT_GE(r.hooks, rows[i - 1].hooks) << "round " << r.round;
                EXPECT_GE(r.collection, rows[i - 1].collection) << "round " << r.round;
                EXPECT_GE(r.simSeconds, rows[i - 1].simSeconds) << "round " << r.round;
            }
            videos = r.videos;
        }
        // Only the policy that watches videos watches any.
        if (p == "video-lover")
            EXPECT_GT(videos, 0);
        else
            EXPECT_EQ(videos, 0);

        // The save holds the state of the last round's row.
        loadSave(dir / "default" / p / "seed_1" / "save");
        const RoundRow& last = rows.back();
        EXPECT_EQ(uiData::curCoin, last.coins);
        EXPECT_EQ(uiData::fishLineM, last.line);
        EXPECT_EQ(uiData::fishHookNum, last.hooks);
        EXPECT_EQ(uiData::getFishOpenNum(), last.collection);
        EXPECT_EQ(uiData::ThemeID, last.theme);
    }
    uiData::resetToLoadValues();
    fs::remove_all(dir);
}

// The table with every line price cut to a tenth: rows are one a line,
// "[level, line price, hook price, ...]", after a header row.
std::string cheaperLineTable(const std::string& text)
{
    std::istringstream in(text);
    std::string out, line;
    bool header = true;
    while (std::getline(in, line)) {
        size_t open = line.find('['), a = line.find(','), b = a == std::string::npos ? a : line.find(',', a + 1);
        if (open != std::string::npos && b != std::string::npos && line.find('[', open + 1) == std::string::npos) {
            if (!header) {
                long price = std::stol(line.substr(a + 1, b - a - 1));
                line = line.substr(0, a + 1) + " " + std::to_string(price / 10) + line.substr(b);
            }
            header = false;
        }
        out += line + "\n";
    }
    return out;
}

TEST(SimRunTest, AnotherPriceTableChangesTheOutcome)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "hookly-sim starts itself per session, which the emulator cannot follow";
#endif
    fs::path dir = simtest::tempDir("data");
    std::string table = simtest::readText(fs::path(HOOKLY_RES_DIR) / "data/fish_data.json");
    ASSERT_FALSE(table.empty());
    std::ofstream(dir / "cheap.json") << cheaperLineTable(table);
    std::ofstream(dir / "broken.json") << "[[0, 1, 2], [0, ";
    std::string out;
    ASSERT_EQ(run(sim("--policies saver --seeds 1 --days 1 --jobs 2 --out '" + (dir / "out").string() +
                      "' --compare '" + (dir / "cheap.json").string() + "'"),
                  out),
              0)
        << out;
    bool ok1 = false, ok2 = false;
    auto base = readRows(dir / "out/default/saver/seed_1.csv", ok1);
    auto cheap = readRows(dir / "out/cheap/saver/seed_1.csv", ok2);
    ASSERT_TRUE(ok1 && ok2 && !base.empty() && !cheap.empty());
    EXPECT_GT(cheap.back().line, base.back().line);

    // A table the game cannot read fails the run instead of playing without prices.
    EXPECT_NE(run(sim("--policies greedy --seeds 1 --days 1 --out '" + (dir / "bad").string() + "' --data '" +
                      (dir / "broken.json").string() + "'"),
                  out),
              0);
    EXPECT_NE(out.find("FAILED"), std::string::npos) << out;
    EXPECT_NE(run(sim("--policies nobody"), out), 0);
    EXPECT_NE(out.find("unknown policy 'nobody'"), std::string::npos) << out;
    fs::remove_all(dir);
}

} // namespace
