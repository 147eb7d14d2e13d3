/*
 * Reads and replaces whole record files while treating whatever sits at their paths with
 * suspicion. Each path is checked before it is opened, and the opened descriptor is checked again,
 * since the path may change in between. Writing goes to a temporary file beside the final target,
 * and the rename is the one step that touches the record. destinationOf finds that target for both
 * the writer and the cleanup of leftovers, so the two agree on where a temporary file lies.
 */
#include "game/state/RecordStore.h"

#include "engine/file/FileUtils.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string RecordStore::recordPath(const char* name)
{
    char file[256];
    std::snprintf(file, sizeof file, "%s_db", name);
    return eng::FileUtils::getInstance()->getWritablePath() + file;
}

namespace {

const char* kindOf(mode_t m)
{
    if (S_ISDIR(m)) return "a directory";
    if (S_ISFIFO(m)) return "a pipe";
    if (S_ISSOCK(m)) return "a socket";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    return "not a regular file";
}

std::string errorText(int err)
{
    return std::strerror(err);
}

// Non-blocking, so a pipe swapped in after the check can never hang the
// game; no controlling terminal from a tty planted at the path.
constexpr int kOpenRead = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool isLink(const std::string& path)
{
    // lstat describes the link itself, where stat would describe its target.
    struct stat link {};
    return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
}

// Where a new record goes: the path itself, or the regular file that the
// kernel opens through a link there. False (with the reason) when the path
// holds anything else, or a link that may not be followed for writing.
bool destinationOf(const std::string& path, std::string& dest, std::string& reason)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        // Nothing at the path is simply a first save; other errors are reported.
        if (errno != ENOENT) {
            reason = errorText(errno);
            return false;
        }
        dest = path;
        return true;
    }
    if (S_ISREG(link.st_mode)) {
        dest = path;
        return true;
    }
    if (!S_ISLNK(link.st_mode)) {
        reason = std::string("not a regular file (") + kindOf(link.st_mode) + ")";
        return false;
    }
    // stat first: a device behind the link is never opened.
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        reason =
            errno == ENOENT ? std::string("a link to nothing") : "the link cannot be followed: " + errorText(errno);
        return false;
    }
    if (!S_ISREG(target.st_mode)) {
        reason = std::string("a link to ") + kindOf(target.st_mode);
        return false;
    }
    // The open lets the kernel apply its own link rules and pins one file. The checks below ask
    // this descriptor, so a link changed afterwards cannot alter their answer.
    int fd = ::open(path.c_str(), kOpenRead);
    if (fd < 0) {
        reason = "the link's target cannot be opened: " + errorText(errno);
        return false;
    }
    struct stat opened {};
    char resolved[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no terminator, so the path is later built from exactly n bytes. A failed fstat
    // is folded into the same -1.
    ssize_t n = ::fstat(fd, &opened) == 0 ? ::readlink(self.c_str(), resolved, sizeof resolved - 1) : -1;
    // Kept because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (n <= 0) {
        reason = "the link's target cannot be resolved: " + errorText(err);
        return false;
    }
    if (!S_ISREG(opened.st_mode)) {
        reason = std::string("a link to ") + kindOf(opened.st_mode);
        return false;
    }
    // link comes from lstat, so this is the owner of the link and not of its target.
    if (opened.st_uid != link.st_uid) {
        reason = "a link to a file of another owner";
        return false;
    }
    dest.assign(resolved, static_cast<size_t>(n));
    return true;
}

// Makes the rename itself durable.
void syncDirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // The slash is kept, so a file directly under the root gives "/" and not an empty name.
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new record is already in place, so this is not reported as a failed save.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A new regular file for writing: a link, pipe or device planted at the
// temporary path is neither followed nor written into.
FILE* createTemporary(const std::string& tmp)
{
    // O_TRUNC lets a leftover of a killed writer be reused. O_NOFOLLOW makes the open fail on a
    // link, and O_NONBLOCK makes it fail on a pipe without a reader, where it would otherwise
    // wait.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // A successful fstat sets no errno, so the caller's message gets a reason here.
        errno = EEXIST;
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "wb");
    // fdopen takes over the descriptor only when it succeeds.
    if (!f) ::close(fd);
    return f;
}

} // namespace

RecordContents RecordStore::readRecordStore(const char* name, size_t maxBytes)
{
    RecordContents out;
    const std::string path = recordPath(name);
    // Clears the bytes as well, so a failure never carries part of a record.
    auto fail = [&](RecordStatus status, std::string why) {
        out.status = status;
        out.why = std::move(why);
        out.bytes.clear();
        return out;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        if (err != ENOENT) return fail(RecordStatus::Unreadable, errorText(err));
        // stat reports ENOENT for a dangling link too; without this test it would pass for a new
        // player.
        if (isLink(path)) return fail(RecordStatus::NotAFile, "a link to nothing");
        return out;
    }
    if (!S_ISREG(st.st_mode))
        return fail(RecordStatus::NotAFile, std::string(isLink(path) ? "a link to " : "") + kindOf(st.st_mode));
    int fd = ::open(path.c_str(), kOpenRead);
    if (fd < 0) {
        const int err = errno;
        // A file that vanished since the check counts as missing, the status out still has.
        return err == ENOENT ? out : fail(RecordStatus::Unreadable, errorText(err));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(RecordStatus::NotAFile, kindOf(st.st_mode));
    }
    ReadCall readCall = readCall_ ? readCall_ : ::read;
    // Sized for the limit, then cut to what arrived. A result of exactly maxBytes can mean that
    // the file is longer.
    out.bytes.resize(maxBytes);
    size_t got = 0;
    while (got < maxBytes) {
        // read may deliver less than asked, so each round continues behind the bytes already held.
        ssize_t n = readCall(fd, out.bytes.data() + got, maxBytes - got);
        // A signal interrupted the call before it read anything; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(RecordStatus::Unreadable, "read: " + errorText(err));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.bytes.resize(got);
    out.status = RecordStatus::Read;
    return out;
}

bool RecordStore::removeStaleTemporary(const char* name)
{
    const std::string path = recordPath(name);
    std::string dest, reason;
    bool removed = ::unlink((path + ".tmp").c_str()) == 0;
    // The unlink stands left of the ||, so it runs even when the first one already removed a file.
    if (destinationOf(path, dest, reason) && dest != path) removed = ::unlink((dest + ".tmp").c_str()) == 0 || removed;
    return removed;
}

bool RecordStore::replaceRecordStore(const char* name, const std::function<bool(FILE*)>& body,
                                     const std::function<void()>& onOpened, std::string* why)
{
    std::string path, reason;
    if (!destinationOf(recordPath(name), path, reason)) {
        if (why) *why = reason;
        return false;
    }
    // Beside the target means on the same file system, where rename swaps the files in one step.
    std::string tmp = path + ".tmp";
    // The first failure's errno is the reason; later steps keep it.
    auto step = [&](bool ok, const char* what) {
        // body can return false without a system error; EIO then stands in for the reason.
        if (!ok && reason.empty()) reason = std::string(what) + ": " + std::strerror(errno ? errno : EIO);
        return ok;
    };
    errno = 0;
    FILE* f = createTemporary(tmp);
    if (!step(f != nullptr, "cannot create the temporary file")) {
        if (why) *why = reason;
        return false;
    }
    if (onOpened) onOpened();
    // onOpened may have left an errno behind, which would be blamed on body.
    errno = 0;
    bool ok = step(body(f), "write");
    // The step stands left of the &&, so flush, sync and close run even after a failure; otherwise
    // the stream could stay open.
    ok = step(std::fflush(f) == 0, "write") && ok;
    // fflush must come first: it hands the buffered bytes to the kernel, and fsync can only sync
    // what is there.
    ok = (!syncToDisk_ || step(::fsync(fileno(f)) == 0, "sync")) && ok;
    ok = step(std::fclose(f) == 0, "close") && ok;
    // The rename is reached only when all earlier steps succeeded.
    if (!ok || !step(std::rename(tmp.c_str(), path.c_str()) == 0, "rename")) {
        ::unlink(tmp.c_str());
        if (why) *why = reason;
        return false;
    }
    if (syncToDisk_) syncDirectoryOf(path);
    return true;
}
