// Short runs of the real hookly-sim program: a seed gives the same CSV
// every time, with or without the work only drawing reads, a session plays
// the same outside the study process, every
// policy keeps the game's invariants and leaves a save
// that reads back into the state of its last round, and another price
// table changes the outcome.
#include "SimTestSupport.h"
#include "engine/file/FileUtils.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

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

// Sessions leave out the work only drawing reads (timeline values of art,
// particles' motion): the same sessions doing all of it, with --no-skips,
// write the same rows, carries and saves, byte for byte. The policies take
// every popup and video, steer round bombs and wait for lives.
TEST(SimRunTest, LeavingOutWhatOnlyDrawingReadsChangesNoResult)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "hookly-sim starts itself per session, which the emulator cannot follow";
#endif
    // Under a sanitizer two days of the three policies, twice, outlast the
    // test's five minutes: there, one day of two short sessions.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string days = "1", shape = ":2x5";
#else
    const std::string days = "2", shape;
#endif
    fs::path dir = simtest::tempDir("skips");
    std::string out;
    for (const char* mode : {"skips", "all"}) {
        const std::string args = "--policies greedy" + shape + ",video-lover" + shape + ",saver:skill=0.9" + shape +
                                 " --seeds 1 --first-seed 5 --days " + days + " --jobs 3 --out '" +
                                 (dir / mode).string() + "'" + (mode == std::string("all") ? " --no-skips" : "");
        ASSERT_EQ(run(sim(args), out), 0) << out;
    }
    EXPECT_NE(simtest::readText(dir / "skips/study.txt").find("\nskips on\n"), std::string::npos);
    EXPECT_NE(simtest::readText(dir / "all/study.txt").find("\nskips off\n"), std::string::npos);
    // Everything but the log (its lines name the folder) and study.txt
    // (times, the command).
    auto results = [](const fs::path& root) {
        std::vector<std::string> names;
        for (const auto& f : fs::recursive_directory_iterator(root))
            if (f.is_regular_file() && f.path().filename() != "sessions.log" && f.path().filename() != "study.txt")
                names.push_back(fs::relative(f.path(), root).string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> names = results(dir / "skips");
    ASSERT_EQ(names, results(dir / "all"));
    EXPECT_EQ(names.size(), 9u) << "a CSV, a carry and a save per run";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string skipped = simtest::readText(dir / "skips" / name);
        EXPECT_FALSE(skipped.empty());
        EXPECT_TRUE(skipped == simtest::readText(dir / "all" / name));
    }
    bool ok = false;
    const auto rows = readRows(dir / ("skips/default/video-lover" + shape) / "seed_5.csv", ok);
    ASSERT_TRUE(ok && !rows.empty());
    EXPECT_GT(rows.back().videos, 20);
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
    ASSERT_EQ(
        run(sim("--policies " + list + " --seeds 2 --first-seed 3 --days 1 --jobs 4 --out '" + dir.string() + "'"),
            out),
        0)
        << out;
    for (const std::string& p : policies) {
        SCOPED_TRACE(p);
        bool ok = false;
        auto rows = readRows(dir / "default" / p / "seed_4.csv", ok);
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
                EXPECT_GE(r.day, rows[i - 1].day) << "round " << r.round;
                // The row is written once the round's own coins have landed:
                // with nothing else paid or bought, they are its score.
                const bool onlyTheRound = r.spentLine == 0 && r.spentHook == 0 && r.incomeNewFish == 0 &&
                                          r.incomeAquarium == 0 && r.incomeVideo == 0 && r.incomeOther == 0;
                if (onlyTheRound) {
                    EXPECT_EQ(r.coins - rows[i - 1].coins, r.roundScore) << "round " << r.round;
                }
            }
            if (r.endReason == "bitten") {
                EXPECT_EQ(r.roundScore, 0) << "round " << r.round;
            }
            EXPECT_TRUE(r.endReason == "full" || r.endReason == "bitten" || r.endReason == "surface") << r.endReason;
            videos = r.videos;
        }
        // Time counts from the first start, on its calendar day.
        EXPECT_LT(rows.front().simSeconds, 20 * 60);
        EXPECT_EQ(rows.front().day, 1);
        // Only the policy that watches videos watches any.
        if (p == "video-lover")
            EXPECT_GT(videos, 0);
        else
            EXPECT_EQ(videos, 0);

        // The save holds the state of the last round's row, with what came
        // in and went out after it (kept for the next session's first row).
        loadSave(dir / "default" / p / "seed_4" / "save");
        const RoundRow& last = rows.back();
        RoundRow after;
        std::string carry = simtest::readText(dir / "default" / p / "seed_4" / "carry.csv");
        ASSERT_TRUE(RoundRow::fromCsv(carry.substr(0, carry.find('\n')), after)) << carry;
        EXPECT_EQ(uiData::curCoin, last.coins + after.incomeCatch + after.incomeNewFish + after.incomeAquarium +
                                       after.incomeVideo + after.incomeOther - after.spentLine - after.spentHook);
        EXPECT_EQ(uiData::fishLineM > last.line, after.spentLine > 0);
        EXPECT_EQ(uiData::fishHookNum > last.hooks, after.spentHook > 0);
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

    // A table the game would cut short is refused before anything plays.
    EXPECT_EQ(run(sim("--policies greedy --seeds 1 --days 1 --out '" + (dir / "bad").string() + "' --data '" +
                      (dir / "broken.json").string() + "'"),
                  out),
              2);
    EXPECT_NE(out.find("broken.json: not JSON"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "bad"));
    EXPECT_NE(run(sim("--policies nobody"), out), 0);
    EXPECT_NE(out.find("unknown policy 'nobody'"), std::string::npos) << out;
    fs::remove_all(dir);
}

// The plotting step gets the folder as it is, whatever it holds (it once
// went through a shell, where a quote broke it).
TEST(SimRunTest, TheReportIsWrittenIntoAnyFolder)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "hookly-sim starts itself per session, which the emulator cannot follow";
#endif
    fs::path dir = simtest::tempDir("quote") / "it's $HOME; here";
    std::string quoted; // for the test's own shell
    for (char c : dir.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    std::string out;
    const std::string cmd = std::string("'") + HOOKLY_SIM_EXE + "' --res '" + HOOKLY_RES_DIR +
                            "' --quiet --policies casual:1x3 --seeds 1 --days 1 --jobs 1 --plot-script '" +
                            HOOKLY_SIM_PLOT_SCRIPT + "' --out '" + quoted + "'";
    ASSERT_EQ(run(cmd, out), 0) << out;
    EXPECT_NE(simtest::readText(dir / "report.html").find("<h1>Balance study</h1>"), std::string::npos);
    fs::remove_all(dir.parent_path());
}

// The study runs in a process group of its own, as under a terminal.
pid_t startInGroup(const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

// Ctrl-C (SIGINT to the group) or SIGTERM to the study alone: every
// session stops, the study waits for them and says the CSVs end early.
TEST(SimRunTest, AStopSignalLeavesNoProcess)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "hookly-sim starts itself per session, which the emulator cannot follow";
#endif
    struct Case {
        const char* name;
        bool wholeGroup;
        int signal;
    };
    for (const Case& c : {Case{"SIGINT to the group", true, SIGINT}, Case{"SIGTERM to the study", false, SIGTERM}}) {
        SCOPED_TRACE(c.name);
        fs::path dir = simtest::tempDir("signal");
        pid_t pid =
            startInGroup({HOOKLY_SIM_EXE, "--res", HOOKLY_RES_DIR, "--quiet", "--no-plot", "--policies", "greedy,saver",
                          "--seeds", "4", "--days", "7", "--jobs", "4", "--out", (dir / "out").string()});
        ASSERT_GT(pid, 0);
        // Until the sessions are under way: rows in a CSV.
        const fs::path csv = dir / "out/default/greedy/seed_1.csv";
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until &&
               simtest::readText(csv).find("\n1,greedy") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(simtest::readText(csv).find("\n1,greedy"), std::string::npos);
        ASSERT_EQ(kill(c.wholeGroup ? -pid : pid, c.signal), 0);
        int status = 0;
        until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool groupLeft = kill(-pid, 0) != 0 && errno == ESRCH;
        if (!groupLeft) kill(-pid, SIGKILL);
        EXPECT_TRUE(groupLeft) << "session processes outlived the study";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
        EXPECT_EQ(simtest::readText(dir / "out/study.txt").rfind("state interrupted\n", 0), 0u);
        fs::remove_all(dir);
    }
}

// A line price below zero shows MAX on a button the tutorial's spotlight
// can come to sit on: the bot taps it forever without a cast. The study
// refuses such a table; sessions given it by hand either play on or end as
// stuck after a few simulated minutes, with their seed and the screen they
// were stuck on. Which game seeds reach that screen depends on the play, so
// a dozen are tried.
TEST(SimRunTest, AStuckSessionEndsAndSaysWhere)
{
#ifdef HOOKLY_EMULATED
    GTEST_SKIP() << "a dozen 40-minute sessions take minutes under the emulator; the native build plays them";
#endif
    fs::path dir = simtest::tempDir("stuck");
    std::string table = simtest::readText(fs::path(HOOKLY_RES_DIR) / "data/fish_data.json");
    const size_t row6 = table.find("[5, ");
    ASSERT_NE(row6, std::string::npos);
    const size_t price = row6 + 4, end = table.find(',', price);
    table.replace(price, end - price, "-5");
    fs::create_directories(dir / "table/data");
    std::ofstream(dir / "table/data/fish_data.json") << table;
    int stuck = 0;
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        std::ofstream(dir / "a.csv") << RoundRow::csvHeader() << '\n';
        std::string out;
        const std::string cmd = std::string("'") + HOOKLY_SIM_EXE + "' session --res '" + HOOKLY_RES_DIR +
                                "' --save-dir '" + (dir / "save").string() + "' --csv '" + (dir / "a.csv").string() +
                                "' --table-dir '" + (dir / "table").string() + "' --policy greedy:lives=quit" +
                                " --game-seed " + std::to_string(seed) +
                                " --run-seed 9 --session 0 --run-start 1767600000 --start 1767600000 --minutes 40";
        const int code = run(cmd, out);
        ASSERT_TRUE(code == 0 || code == 3) << code;
        if (code != 3) continue;
        ++stuck;
        EXPECT_NE(out.find("session 0 of seed 9 stuck"), std::string::npos);
        EXPECT_NE(out.find("no cast for 5 simulated minutes; screen: LayerTeach (spotlight at"), std::string::npos);
    }
    EXPECT_GT(stuck, 0);
    fs::remove_all(dir);
}

} // namespace
