#include "game/state/RecordStore.h"

#include "engine/file/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

std::string RecordStore::recordPath(const char* name)
{
    char file[256];
    std::snprintf(file, sizeof file, "%s_db", name);
    return eng::FileUtils::getInstance()->getWritablePath() + file;
}

FILE* RecordStore::openRecordStore(const char* name, RMS_Operator mode)
{
    return std::fopen(recordPath(name).c_str(), mode == RMS_READ ? "rb" : "wb");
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

bool RecordStore::replaceRecordStore(const char* name, const std::function<bool(FILE*)>& body,
                                     const std::function<void()>& onOpened)
{
    std::string path = recordPath(name);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    if (onOpened) onOpened();
    bool ok = body(f);
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}
