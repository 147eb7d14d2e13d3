#include "game/state/RecordStore.h"

#include "StateTestEnv.h"
#include "game/state/uiRms.h"

#include <csignal>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

class RecordStoreTest : public StateTestEnv {
  protected:
    bool loggedContaining(const std::string& part) const
    {
        for (auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST_F(RecordStoreTest, ADirectoryAtTheSavePathIsNoSaveAndSavingSaysWhy)
{
    fs::create_directories(savePath());
    uiData::getInstance();
    EXPECT_TRUE(logged("file isNULL"));
    EXPECT_FALSE(logged("file isOK"));
    EXPECT_TRUE(loggedContaining("is not a regular file (a directory): it is no save, and saving is impossible"));
    EXPECT_EQ(uiData::curCoin, 1000); // a new player, not a save of zeros

    logLines.clear();
    EXPECT_FALSE(uiRms::writeRMS());
    EXPECT_TRUE(loggedContaining("save not written, the old one is kept"));
    EXPECT_TRUE(loggedContaining("Is a directory"));
    EXPECT_TRUE(fs::is_directory(savePath()));
}

TEST_F(RecordStoreTest, ASymlinkedSaveIsReplacedBesideItsTarget)
{
    fs::create_directories(dir / "elsewhere");
    fs::path target = dir / "elsewhere" / "progress.bin";
    uiData::curCoin = 11;
    ASSERT_TRUE(uiRms::writeRMS());
    fs::rename(savePath(), target);
    fs::create_symlink(fs::path("elsewhere") / "progress.bin", savePath());

    uiRms::readRMS();
    EXPECT_EQ(uiData::curCoin, 11);
    uiData::curCoin = 22;
    ASSERT_TRUE(uiRms::writeRMS());
    EXPECT_TRUE(fs::is_symlink(savePath())) << "the link is kept";
    EXPECT_EQ(readLE32(saveBytes(), 9), 22) << "the target holds the new save";
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    EXPECT_FALSE(fs::exists(savePath() + ".tmp"));
}

TEST_F(RecordStoreTest, AFailedSaveLogsTheSystemsReasonAndKeepsTheOldOne)
{
    uiData::curCoin = 33;
    ASSERT_TRUE(uiRms::writeRMS());
    auto before = saveBytes();

    // A file size limit stands in for a full disk: writes fail with EFBIG.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    uiData::curCoin = 44;
    logLines.clear();
    bool ok = uiRms::writeRMS();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_TRUE(loggedContaining("save not written, the old one is kept")) << ::testing::PrintToString(logLines);
    EXPECT_TRUE(loggedContaining("File too large")) << ::testing::PrintToString(logLines);
    EXPECT_EQ(saveBytes(), before);
    EXPECT_FALSE(fs::exists(savePath() + ".tmp"));

    // A temporary path that cannot be created says so too.
    fs::create_directories(savePath() + ".tmp");
    logLines.clear();
    EXPECT_FALSE(uiRms::writeRMS());
    EXPECT_TRUE(loggedContaining("cannot create the temporary file: Is a directory"))
        << ::testing::PrintToString(logLines);
}

TEST_F(RecordStoreTest, AStaleTemporaryFileIsRemovedAtStart)
{
    uiData::curCoin = 55;
    ASSERT_TRUE(uiRms::writeRMS());
    std::ofstream(savePath() + ".tmp") << "half a save";
    uiData::resetToLoadValues();
    uiData::getInstance();
    EXPECT_FALSE(fs::exists(savePath() + ".tmp"));
    EXPECT_TRUE(logged("save: removed the temporary file of an unfinished save"));
    EXPECT_EQ(uiData::curCoin, 55);
}
