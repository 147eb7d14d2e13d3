#include "game/state/RecordStore.h"

#include "StateTestEnv.h"
#include "game/state/uiRms.h"

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RecordStoreTest : public StateTestEnv {
  protected:
    static std::vector<unsigned char> saveBytesAt(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool loggedContaining(const std::string& part) const
    {
        for (auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Runs `body` as an unprivileged user when the tests run as root, who reads
// every file whatever its mode: permission faults are then real.
template <class F> void withoutPrivilege(F&& body)
{
    uid_t was = ::geteuid();
    if (was == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::seteuid(nobody->pw_uid), 0);
    }
    body();
    if (was == 0) {
        ASSERT_EQ(::seteuid(0), 0);
    }
}

// Every call fails as a failing disk does.
ssize_t readFailsWithEIO(int, void*, size_t)
{
    errno = EIO;
    return -1;
}

// The first 100 bytes arrive, then the disk fails: a read error, not a
// short save.
ssize_t readFailsAfter100Bytes(int fd, void* buf, size_t count)
{
    static off_t delivered = 0;
    off_t pos = ::lseek(fd, 0, SEEK_CUR);
    if (pos == 0) delivered = 0;
    if (delivered >= 100) {
        errno = EIO;
        return -1;
    }
    ssize_t n = ::read(fd, buf, std::min<size_t>(count, static_cast<size_t>(100 - delivered)));
    if (n > 0) delivered += n;
    return n;
}

} // namespace

// Each storage fault at a player's save: the game starts as a new player in
// memory, says why once, never writes over what is there, and loads the save
// once the fault has cleared.
TEST_F(RecordStoreTest, AFaultAtTheSaveKeepsItAndTheGamePlaysOn)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& save)> make;  // turns the good save into the fault
        std::function<void(const fs::path& save)> clear; // mends it (the good save is back)
        const char* reason;                              // part of the one line
        bool unprivileged = false;                       // read without root's rights
        std::function<void()> readUnder = [] { uiData::getInstance(); };
    };
    const fs::path kept = dir / "kept.bin";
    auto restore = [&](const fs::path& save) {
        std::error_code ec;
        fs::remove(save, ec);
        fs::copy_file(kept, save);
    };
    auto none = [](const fs::path&) {};
    Case cases[] = {
        {"mode 000", [](const fs::path& s) { fs::permissions(s, fs::perms::none); },
         [](const fs::path& s) { fs::permissions(s, fs::perms::owner_read | fs::perms::owner_write); },
         "cannot be read (Permission denied)", true},
        {"folder without permission", [](const fs::path& s) { fs::permissions(s.parent_path(), fs::perms::none); },
         [](const fs::path& s) { fs::permissions(s.parent_path(), fs::perms::owner_all); },
         "cannot be read (Permission denied)", true},
        {"EIO", [](const fs::path&) { RecordStore::setReadCall(readFailsWithEIO); },
         [](const fs::path&) { RecordStore::setReadCall(nullptr); }, "cannot be read (read: Input/output error)"},
        {"EIO after 100 bytes", [](const fs::path&) { RecordStore::setReadCall(readFailsAfter100Bytes); },
         [](const fs::path&) { RecordStore::setReadCall(nullptr); }, "cannot be read (read: Input/output error)"},
        {"EMFILE", none, none, "cannot be read (Too many open files)", false,
         [] {
             // No descriptor left: the lowest free one is the limit.
             int lowest = ::dup(0);
             ::close(lowest);
             struct rlimit old {};
             ::getrlimit(RLIMIT_NOFILE, &old);
             struct rlimit none = old;
             none.rlim_cur = static_cast<rlim_t>(lowest);
             ::setrlimit(RLIMIT_NOFILE, &none);
             uiData::getInstance();
             ::setrlimit(RLIMIT_NOFILE, &old);
         }},
        {"link to itself",
         [](const fs::path& s) {
             fs::remove(s);
             fs::create_symlink(s.filename(), s);
         },
         restore, "cannot be read (Too many levels of symbolic links)"},
        {"links to each other",
         [&](const fs::path& s) {
             fs::remove(s);
             fs::create_symlink("other", s);
             fs::create_symlink(s.filename(), s.parent_path() / "other");
         },
         [&](const fs::path& s) {
             fs::remove(s.parent_path() / "other");
             restore(s);
         },
         "cannot be read (Too many levels of symbolic links)"},
        {"pipe",
         [](const fs::path& s) {
             fs::remove(s);
             ASSERT_EQ(::mkfifo(s.c_str(), 0600), 0);
         },
         restore, "is not a regular file (a pipe)"},
        {"link to a device",
         [](const fs::path& s) {
             fs::remove(s);
             fs::create_symlink("/dev/null", s);
         },
         restore, "is not a regular file (a link to a device)"},
        {"link to nothing",
         [](const fs::path& s) {
             fs::remove(s);
             fs::create_symlink("gone", s);
         },
         restore, "is not a regular file (a link to nothing)"},
        {"directory",
         [](const fs::path& s) {
             fs::remove(s);
             fs::create_directory(s);
         },
         [&](const fs::path& s) {
             fs::remove_all(s);
             restore(s);
         },
         "is not a regular file (a directory)"},
    };
    // The save lives in a folder of its own, so a folder fault is the save's.
    const fs::path folder = dir / "saves";
    const fs::path save = folder / "hookly_rms_db";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        eng::FileUtils::getInstance()->setWritablePath(folder.string());
        uiData::resetToLoadValues();
        uiData::curCoin = 4321;
        uiData::fishLineM = 12;
        ASSERT_TRUE(uiRms::writeRMS());
        fs::copy_file(save, kept, fs::copy_options::overwrite_existing);
        // Another user reads the save only when the folder lets them.
        if (c.unprivileged && ::geteuid() == 0) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(save.c_str(), 65534, 65534), 0);
        }
        uiData::resetToLoadValues();
        c.make(save);
        fs::file_status before = fs::symlink_status(save);
        logLines.clear();
        if (c.unprivileged)
            withoutPrivilege(c.readUnder);
        else
            c.readUnder();

        EXPECT_EQ(uiData::curCoin, 1000) << "a new player's coins in memory";
        EXPECT_EQ(uiData::fishLineM, 3);
        EXPECT_FALSE(uiRms::saveProblem().empty());
        int said = 0;
        for (auto& l : logLines)
            said += l.find(c.reason) != std::string::npos;
        EXPECT_EQ(said, 1) << ::testing::PrintToString(logLines);

        // Later saves leave the file exactly as it is and log nothing more.
        logLines.clear();
        uiData::curCoin = 5;
        if (c.unprivileged) withoutPrivilege([] { EXPECT_FALSE(uiRms::writeRMS()); });
        EXPECT_FALSE(uiRms::writeRMS());
        EXPECT_TRUE(logLines.empty()) << ::testing::PrintToString(logLines);
        EXPECT_EQ(fs::symlink_status(save).type(), before.type());
        EXPECT_TRUE(fs::is_character_file("/dev/null"));

        // The fault cleared: the next read loads the save, and saving resumes.
        c.clear(save);
        EXPECT_EQ(fs::file_size(save), 1842u);
        EXPECT_EQ(readLE32(saveBytesAt(save), 9), 4321) << "never written over";
        uiData::resetToLoadValues();
        uiData::getInstance();
        EXPECT_EQ(uiData::curCoin, 4321);
        EXPECT_EQ(uiData::fishLineM, 12);
        EXPECT_TRUE(uiRms::saveProblem().empty());
        EXPECT_TRUE(uiRms::writeRMS());
        fs::remove_all(folder);
    }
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

// A link that another user planted at the save cannot aim the save at a
// file of someone else (as root, at any file at all).
TEST_F(RecordStoreTest, APlantedLinkToAnotherOwnersFileIsNotFollowedForWriting)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another owner needs root";
    fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "not a save";
    fs::create_symlink(victim, savePath());
    ASSERT_EQ(::lchown(savePath().c_str(), 65534, 65534), 0);
    std::string why;
    EXPECT_FALSE(RecordStore::replaceRecordStore(uiRms::kRecordName, uiRms::writeRMSTo, {}, &why));
    EXPECT_EQ(why, "a link to a file of another owner");
    EXPECT_EQ(saveBytesAt(victim).size(), 10u);
    EXPECT_TRUE(fs::is_symlink(savePath()));

    // The same link made by the file's owner is the player's own choice.
    ASSERT_EQ(::lchown(savePath().c_str(), 0, 0), 0);
    EXPECT_TRUE(RecordStore::replaceRecordStore(uiRms::kRecordName, uiRms::writeRMSTo, {}, &why)) << why;
    EXPECT_EQ(saveBytesAt(victim).size(), 1842u);
    EXPECT_TRUE(fs::is_symlink(savePath()));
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
