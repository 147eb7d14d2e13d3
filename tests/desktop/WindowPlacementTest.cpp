/*
 * Checks how the window is fitted into the usable part of a screen and how its place is remembered
 * between runs. placeWindow is pure arithmetic on rectangles, tested from a table; WindowMemory
 * writes four numbers to a file and reads them back, giving nothing when the content is not
 * plausible.
 */
#include "desktop/WindowPlacement.h"

#include "desktop/WindowMemory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(WindowPlacement, KeepsTheWindowInsideTheUsableArea)
{
    struct Case {
        const char* what;
        WindowRect wanted;
        bool hasPosition;
        WindowRect usable;
        WindowBorders borders;
        WindowRect want;
    };
    // Shrinking keeps the aspect and rounds down: on the laptop 450 * 741 / 800 gives 416, centred
    // at (1366 - 416) / 2 = 475. A 30-pixel title bar leaves 768 - 30 = 738 rows, so the width is
    // 415 and y starts at 30. A remembered x of 1800 is pulled back to 1920 - 450 = 1470, and y
    // from -40 to 0.
    const Case cases[] = {
        {"fits: centred", {0, 0, 450, 800}, false, {0, 0, 1920, 1080}, {}, {735, 140, 450, 800}},
        {"a 768-pixel laptop with a top panel shrinks it",
         {0, 0, 450, 800},
         false,
         {0, 27, 1366, 741},
         {},
         {475, 27, 416, 741}},
        {"too tall for a 1024-pixel screen, aspect kept",
         {0, 0, 900, 1600},
         false,
         {0, 0, 1280, 1024},
         {},
         {352, 0, 576, 1024}},
        {"the title bar stays on screen",
         {0, 0, 450, 800},
         false,
         {0, 0, 1366, 768},
         {30, 0, 0, 0},
         {475, 30, 415, 738}},
        {"remembered place on screen is kept", {100, 50, 450, 800}, true, {0, 0, 1920, 1080}, {}, {100, 50, 450, 800}},
        {"remembered place off the right edge is pulled back",
         {1800, -40, 450, 800},
         true,
         {0, 0, 1920, 1080},
         {},
         {1470, 0, 450, 800}},
        {"second screen to the left", {-1500, 100, 450, 800}, true, {-1920, 0, 1920, 1080}, {}, {-1500, 100, 450, 800}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeWindow(c.wanted, c.hasPosition, c.usable, c.borders), c.want) << c.what;
    }
}

TEST(WindowMemory, RoundTripsAndIgnoresAnythingButFourSaneNumbers)
{
    fs::path dir = fs::temp_directory_path() / ("hookly_window_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_FALSE(WindowMemory::load(dir.string())); // nothing remembered yet

    // A negative x must survive, as a screen to the left has such positions.
    ASSERT_TRUE(WindowMemory::save(dir.string(), {-200, 30, 500, 889}));
    auto back = WindowMemory::load(dir.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (WindowRect{-200, 30, 500, 889}));
    // No temporary file may stay behind after a save.
    EXPECT_FALSE(fs::exists(dir / "window.txt.tmp"));

    for (const char* bad : {"", "1 2 3", "1 2 3 4 5", "0 0 0 800", "0 0 450 -800", "0 0 99999 800", "a b c d",
                            "0 0 450 800x", "99999999 0 450 800"}) {
        // Written directly, past save, and replacing the previous content each time.
        std::ofstream(dir / WindowMemory::kFileName) << bad << "\n";
        EXPECT_FALSE(WindowMemory::load(dir.string())) << bad;
    }
    // A new player's state folder does not exist yet; a file in the way fails.
    EXPECT_TRUE(WindowMemory::save((dir / "state" / "hookly").string(), {0, 0, 1, 1}));
    EXPECT_TRUE(WindowMemory::load((dir / "state" / "hookly").string()));
    // A plain file where a folder is needed, so the path below it cannot be created.
    std::ofstream(dir / "blocked") << "a file";
    EXPECT_FALSE(WindowMemory::save((dir / "blocked" / "hookly").string(), {0, 0, 1, 1}));
    fs::remove_all(dir);
}
