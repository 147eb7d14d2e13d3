/*
 * Checks the lock file that keeps a save folder to one holder: a second holder is refused and told
 * who has it, a dead process's lock is taken over, and a folder that cannot be written gives no
 * lock. Each test works in its own temporary folder and removes it at the end.
 */
#include "desktop/SaveLock.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The process id keeps parallel runs apart; leftovers under the same name are cleared first.
fs::path freshDir(const char* name)
{
    fs::path d = fs::temp_directory_path() / ("hookly_lock_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
} // namespace

TEST(SaveLock, ASecondHolderIsToldWhoHasItAndTheFileGoesWithTheLast)
{
    fs::path dir = freshDir("busy");
    {
        SaveLock first(dir.string());
        ASSERT_EQ(first.state(), SaveLock::State::Held);
        // Same process, yet still Busy: the lock belongs to the object, not to the process.
        SaveLock second(dir.string());
        EXPECT_EQ(second.state(), SaveLock::State::Busy);
        // Named as the system names this process (under emulation, the emulator).
        std::string name;
        std::getline(std::ifstream("/proc/self/comm"), name);
        EXPECT_EQ(second.holder(), "process " + std::to_string(getpid()) + " (" + name + ")");
    }
    EXPECT_FALSE(fs::exists(dir / SaveLock::kFileName));
    SaveLock again(dir.string());
    EXPECT_EQ(again.state(), SaveLock::State::Held);
    fs::remove_all(dir);
}

TEST(SaveLock, TheLockOfADeadProcessIsTakenOver)
{
    fs::path dir = freshDir("stale");
    // A child takes the lock and dies without letting go of it.
    pid_t child = fork();
    if (child == 0) {
        new SaveLock(dir.string()); // never destroyed: the process just ends
        // Skips exit handlers and destructors, so the child does not run the test program's own
        // shutdown.
        _exit(0);
    }
    int status = 0;
    // The child must be dead and reaped before its process id can count as stale.
    waitpid(child, &status, 0);
    ASSERT_TRUE(fs::exists(dir / SaveLock::kFileName));
    std::ifstream left(dir / SaveLock::kFileName);
    long pid = 0;
    left >> pid;
    EXPECT_EQ(pid, child);

    SaveLock next(dir.string());
    EXPECT_EQ(next.state(), SaveLock::State::Held);
    std::ifstream now(dir / SaveLock::kFileName);
    now >> pid;
    EXPECT_EQ(pid, getpid());
    fs::remove_all(dir);
}

TEST(SaveLock, AFolderThatCannotHoldTheFileLocksNothing)
{
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::path dir = freshDir("readonly");
    // Without write permission no file can be created inside.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    SaveLock lock(dir.string());
    EXPECT_EQ(lock.state(), SaveLock::State::Unavailable);
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
}
