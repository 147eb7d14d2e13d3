// A short run of the random-bot soak (tools/soak/soak.py) against the real
// program: the bot presses the buttons it finds on screen, answers the
// rewarded videos the game asks for, and any crash, sanitizer report, broken
// invariant (coins lost outside a purchase, popups piling up, a reward id
// left pending) or save that does not restart into the same state fails it.
// Longer runs: see tools/soak/README.md.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

#if defined(HOOKLY_EXE) && defined(HOOKLY_PYTHON)

// A fixed number of rounds from a fixed seed, so the run is the same on a
// fast or a slow machine (a failure replays exactly); the time limit is only
// a guard against a hang.
constexpr const char* kSoakArgs = " --rounds 6 --jobs 2 --seed 1 --seconds 900";

std::string quoted(const std::string& s)
{
    return "'" + s + "'";
}

TEST(SoakTest, RandomBotKeepsInvariantsAndSaves)
{
    std::string cmd = quoted(HOOKLY_PYTHON) + " " + quoted(HOOKLY_SOAK_SCRIPT) + " --hookly " + quoted(HOOKLY_EXE) +
                      " --res " + quoted(HOOKLY_RES_DIR) + kSoakArgs + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    int status = ::pclose(p);
    std::printf("%s", out.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    // At least one whole round, or the run proved nothing.
    EXPECT_EQ(out.find("soak: 0 rounds"), std::string::npos) << out;
    // A bot that never opens a screen over the home tests only the first page.
    EXPECT_EQ(out.find("popups seen: none"), std::string::npos) << out;
}

#else

TEST(SoakTest, RandomBotKeepsInvariantsAndSaves)
{
    GTEST_SKIP() << "needs the hookly program and python3";
}

#endif

} // namespace
