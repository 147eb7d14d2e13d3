#include "desktop/SaveLock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The holder as its lock file and /proc tell it (both are outside input:
// one short line each at most).
std::string describeHolder(int fd)
{
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    long pid = 0;
    if (n <= 0 || std::sscanf(buf, "%ld", &pid) != 1 || pid <= 0) return "another process";
    std::string name;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::getline(comm, name);
    if (name.size() > 64) name.resize(64);
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

bool sameFile(int fd, const std::string& path)
{
    struct stat a {
    }, b{};
    return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

SaveLock::SaveLock(const std::string& dir) : path_(dir + "/" + kFileName)
{
    // The owner removes the file when it leaves; a start that locked the
    // file just before that would hold a lock on a removed file, so it
    // checks that the path still names what it locked, and tries again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) return; // Unavailable
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            state_ = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
            if (state_ == State::Busy) holder_ = describeHolder(fd_);
            close(fd_);
            fd_ = -1;
            return;
        }
        if (sameFile(fd_, path_)) break;
        close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) return;
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) == 0 && pwrite(fd_, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
        state_ = State::Held;
        return;
    }
    close(fd_);
    fd_ = -1;
}

SaveLock::~SaveLock()
{
    if (fd_ < 0) return;
    // Removed while still locked, so no other start can lock this file.
    unlink(path_.c_str());
    close(fd_);
}
