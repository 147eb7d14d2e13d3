// End to end: the hookly program on an empty save directory starts, shows
// the splash and leaves a new player's save on exit.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static int32_t le32(const std::vector<unsigned char>& b, size_t off)
{
    return static_cast<int32_t>(uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
                                uint32_t(b[off + 3]) << 24);
}

TEST(HooklyRunTest, EmptySaveDirectoryEndsWithANewPlayerSave)
{
#ifdef HOOKLY_EXE
    fs::path program = HOOKLY_EXE;
#else
    fs::path program;
    GTEST_SKIP() << "hookly is not built";
#endif
    fs::path dir = fs::temp_directory_path() / ("hookly_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
    // The real resource tree when it was built, else just the price table.
    fs::path res = fs::path(HOOKLY_RES_DIR);
    if (!fs::exists(res / "data" / "fish_data.json")) {
        res = dir / "res";
        fs::create_directories(res / "data");
        fs::copy_file(fs::path(HOOKLY_TEST_DATA) / ".." / "content" / "data" / "fish_data.json",
                      res / "data" / "fish_data.json");
    }
    std::string cmd = program.string() + " --headless --frames 200 --clock \"2024-03-01 12:00:00\" --res " +
                      res.string() + " --save-dir " + (dir / "save").string() + " > " + (dir / "log.txt").string() +
                      " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    std::ifstream in(dir / "save" / "hookly_rms_db", std::ios::binary);
    std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(b.size(), 1842u);
    EXPECT_EQ(le32(b, 9), 1000); // coins
    EXPECT_EQ(le32(b, 13), 100); // diamonds
    EXPECT_EQ(b[25], 1);         // music
    EXPECT_EQ(b[26], 1);         // sound
    EXPECT_EQ(le32(b, 163), 1);  // mode
    EXPECT_EQ(le32(b, 215), 30); // lives
    // The clock counts the timer down even at full lives (only a page that
    // shows the lives pins it), so 200 frames leave it a few seconds short.
    EXPECT_LE(le32(b, 219), 1800);
    EXPECT_GE(le32(b, 219), 1795);
    EXPECT_EQ(le32(b, 223), 3);    // line
    EXPECT_EQ(le32(b, 227), 3);    // hooks
    EXPECT_EQ(le32(b, 233), 1000); // aquarium
    for (int slot = 0; slot < 100; ++slot)
        ASSERT_EQ(le32(b, 237 + 8 * slot), -1) << slot;
    EXPECT_EQ(le32(b, 1041), 1);
    EXPECT_EQ(le32(b, 1045), 1);
    EXPECT_EQ(le32(b, 1049), 0);
    EXPECT_EQ(le32(b, 1085), 1);
    EXPECT_EQ(le32(b, 1089), 1);
    EXPECT_EQ(le32(b, 1125), 0);              // tutorial
    EXPECT_EQ(le32(b, 1133 + 8 * 4), 738945); // first login day of 2024-03-01
    EXPECT_EQ(le32(b, 1133 + 12 * 4), 43200); // last online second: noon
    EXPECT_GT(le32(b, 207), 0) << "exit stamps the day";
    EXPECT_EQ(le32(b, 1838), 0);
    fs::remove_all(dir);
}
