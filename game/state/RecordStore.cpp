#include "game/state/RecordStore.h"

#include "engine/file/FileUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string RecordStore::recordPath(const char* name)
{
    char file[256];
    std::snprintf(file, sizeof file, "%s_db", name);
    return eng::FileUtils::getInstance()->getWritablePath() + file;
}

std::string RecordStore::targetPath(const char* name)
{
    fs::path p = recordPath(name);
    std::error_code ec;
    // A bounded walk, so a loop of links cannot hang the save.
    for (int hop = 0; hop < 40 && fs::is_symlink(p, ec); ++hop) {
        fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p.lexically_normal().string();
}

static const char* kindOf(mode_t m)
{
    if (S_ISDIR(m)) return "a directory";
    if (S_ISFIFO(m)) return "a pipe";
    if (S_ISSOCK(m)) return "a socket";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    return "not a regular file";
}

FILE* RecordStore::openRecordStore(const char* name, RMS_Operator mode, std::string* why)
{
    std::string path = recordPath(name);
    if (mode == RMS_READ) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (why) *why = std::strerror(errno);
            return nullptr;
        }
        if (!S_ISREG(st.st_mode)) {
            if (why) *why = kindOf(st.st_mode);
            return nullptr;
        }
    }
    FILE* f = std::fopen(path.c_str(), mode == RMS_READ ? "rb" : "wb");
    if (!f && why) *why = std::strerror(errno);
    return f;
}

// Makes the rename itself durable.
static void syncDirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool RecordStore::removeStaleTemporary(const char* name)
{
    std::error_code ec;
    bool removed = false;
    for (const std::string& p : {recordPath(name), targetPath(name)})
        removed = fs::remove(p + ".tmp", ec) || removed;
    return removed;
}

bool RecordStore::replaceRecordStore(const char* name, const std::function<bool(FILE*)>& body,
                                     const std::function<void()>& onOpened, std::string* why)
{
    std::string path = targetPath(name);
    std::string tmp = path + ".tmp";
    std::string reason;
    // The first failure's errno is the reason; later steps keep it.
    auto step = [&](bool ok, const char* what) {
        if (!ok && reason.empty()) reason = std::string(what) + ": " + std::strerror(errno ? errno : EIO);
        return ok;
    };
    errno = 0;
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!step(f != nullptr, "cannot create the temporary file")) {
        if (why) *why = reason;
        return false;
    }
    if (onOpened) onOpened();
    errno = 0;
    bool ok = step(body(f), "write");
    ok = step(std::fflush(f) == 0, "write") && ok;
    ok = (!syncToDisk_ || step(::fsync(fileno(f)) == 0, "sync")) && ok;
    ok = step(std::fclose(f) == 0, "close") && ok;
    if (!ok || !step(std::rename(tmp.c_str(), path.c_str()) == 0, "rename")) {
        std::remove(tmp.c_str());
        if (why) *why = reason;
        return false;
    }
    if (syncToDisk_) syncDirectoryOf(path);
    return true;
}
