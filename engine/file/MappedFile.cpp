/*
 * Maps a regular, non-empty file into memory for reading and unmaps it when the last shared owner
 * lets go.
 */
#include "engine/file/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

std::shared_ptr<const MappedFile> MappedFile::open(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* p = MAP_FAILED;
    // A directory can also be opened read-only, so the file type is checked, and mmap rejects a
    // length of zero.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<unsigned long long>(st.st_size) <= static_cast<size_t>(-1))
        p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd); // the mapping stays valid without the descriptor
    if (p == MAP_FAILED) return nullptr;
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const unsigned char*>(p), static_cast<size_t>(st.st_size)));
}

MappedFile::~MappedFile()
{
    munmap(const_cast<unsigned char*>(data_), size_);
}

} // namespace eng
