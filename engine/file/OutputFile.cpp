/*
 * Writes a buffer to a file in one go, checking each step and reporting the first that fails.
 */
#include "engine/file/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& why)
{
    auto fail = [&](const char* step) {
        why = std::string(step) + ": " + std::strerror(errno ? errno : EIO);
        return false;
    };
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("open");
    errno = 0;
    bool wrote = std::fwrite(data, 1, size, f) == size && std::fflush(f) == 0;
    if (!wrote) {
        // fclose may change errno, so the write's own error is saved and put back before it is
        // reported.
        const int err = errno;
        std::fclose(f);
        errno = err;
        return fail("write");
    }
    errno = 0;
    if (std::fclose(f) != 0) return fail("close");
    return true;
}

} // namespace eng
