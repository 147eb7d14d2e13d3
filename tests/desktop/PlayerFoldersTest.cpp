/*
 * Checks which folders are chosen for the player's data, state and cache under different
 * environments and options, and how files from the older layout move out of the data folder. The
 * choice depends on the process's own environment, so the fixture saves HOME and the XDG
 * variables, points HOME at an empty temporary folder, and restores them all afterwards. A test
 * may therefore set these variables freely.
 */
#include "desktop/PlayerFolders.h"

#include "desktop/Options.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Points HOME and the XDG variables into a folder of the test's own.
class PlayerFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        home_ = fs::temp_directory_path() / ("hookly_folders_" + std::to_string(getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
        for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const char* old = std::getenv(v);
            // A variable that was unset is kept apart from one set to an empty string, so that
            // TearDown can unset it again instead of setting it to "".
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
        setenv("HOME", home_.c_str(), 1);
    }
    void TearDown() override
    {
        for (auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        fs::remove_all(home_);
    }
    fs::path home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
} // namespace

TEST_F(PlayerFoldersTest, EachKindOfFileHasItsPlace)
{
    std::string error;
    Options windowed;
    PlayerFolders f = choosePlayerFolders(windowed, error);
    EXPECT_EQ(f.data, (home_ / ".local/share/hookly").string());
    EXPECT_EQ(f.state, (home_ / ".local/state/hookly").string());
    EXPECT_EQ(f.cache, (home_ / ".cache/hookly").string());
    EXPECT_TRUE(f.temporary.empty());

    // An absolute path replaces the default and still gets the hookly folder below it; the
    // relative one is passed over, and the cache stays under HOME.
    setenv("XDG_STATE_HOME", (home_ / "st").c_str(), 1);
    setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
    f = choosePlayerFolders(windowed, error);
    EXPECT_EQ(f.state, (home_ / "st/hookly").string());
    EXPECT_EQ(f.cache, (home_ / ".cache/hookly").string());

    Options given;
    // A given save directory serves all three kinds of file, exactly as written, with no hookly
    // folder added.
    given.saveDir = "elsewhere";
    f = choosePlayerFolders(given, error);
    EXPECT_EQ(f.data, "elsewhere");
    EXPECT_EQ(f.state, "elsewhere");
    EXPECT_EQ(f.cache, "elsewhere");

    Options headless;
    // With no save directory a headless run gets a new folder that already exists on return and
    // serves as the data folder.
    headless.headless = true;
    f = choosePlayerFolders(headless, error);
    ASSERT_FALSE(f.temporary.empty()) << error;
    EXPECT_EQ(f.data, f.temporary);
    EXPECT_TRUE(fs::is_directory(f.temporary));
    EXPECT_FALSE(fs::exists(home_ / ".local")) << "a headless run touched the player's folders";
    // It lies outside home_, so TearDown would not remove it.
    fs::remove_all(f.temporary);
}

TEST_F(PlayerFoldersTest, OlderFilesBesideTheSaveMoveOnceAndANewerOneWins)
{
    std::string error;
    PlayerFolders f = choosePlayerFolders(Options{}, error);
    fs::create_directories(f.data);
    fs::create_directories(f.cache);
    auto write = [](const fs::path& p, const char* text) { std::ofstream(p) << text; };
    write(fs::path(f.data) / "hookly_rms_db", "save");
    write(fs::path(f.data) / "window.txt", "1 2 300 533\n");
    write(fs::path(f.data) / "config_3.json", "old");
    write(fs::path(f.data) / "icon_0.png", "icon");
    write(fs::path(f.data) / "ad_full_1.png", "picture");
    write(fs::path(f.data) / "notes.txt", "not ours to move");
    // The cache already has a file of this name, so the one in the data folder must neither
    // replace it nor be lost.
    write(fs::path(f.cache) / "icon_0.png", "newer");

    // The three are window.txt, which goes to the state folder, and config_3.json and
    // ad_full_1.png, which go to the cache.
    EXPECT_EQ(moveFromOldPlace(f), 3);
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(slurp(fs::path(f.state) / "window.txt"), "1 2 300 533\n");
    EXPECT_EQ(slurp(fs::path(f.cache) / "config_3.json"), "old");
    EXPECT_EQ(slurp(fs::path(f.cache) / "ad_full_1.png"), "picture");
    EXPECT_EQ(slurp(fs::path(f.cache) / "icon_0.png"), "newer");
    for (const char* stays : {"hookly_rms_db", "notes.txt", "icon_0.png"})
        EXPECT_TRUE(fs::exists(fs::path(f.data) / stays)) << stays;
    EXPECT_FALSE(fs::exists(fs::path(f.data) / "window.txt"));
    // icon_0.png is still beside the save but stays blocked by the cache's copy, so a second pass
    // finds nothing to move.
    EXPECT_EQ(moveFromOldPlace(f), 0);

    Options given;
    // Data, state and cache are now one folder, so old place and new place are the same.
    given.saveDir = f.data;
    EXPECT_EQ(moveFromOldPlace(choosePlayerFolders(given, error)), 0) << "a folder of its own keeps everything";
}
