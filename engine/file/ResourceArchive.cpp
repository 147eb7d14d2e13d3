/*
 * Serves files out of a zip archive held in memory. open finds which part of a location is the
 * archive file and maps it; fromMemory hands the bytes to minizip through a set of callbacks and
 * buildIndex records the usable entries. After that, read looks a name up in the index, jumps to
 * its directory position and returns either a view into the archive or an inflated copy. The zip
 * handle has a single current entry, so reads take turns under a mutex, while the index no longer
 * changes once built.
 */
#include "engine/file/ResourceArchive.h"

#include "engine/base/Log.h"
#include "engine/file/MappedFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unzip.h>
#include <vector>
#include <zlib.h>

namespace eng {
namespace fs = std::filesystem;

namespace {

// minizip reads the archive from memory (the mapping) through these.
struct Span {
    const unsigned char* data;
    uint64_t size;
};
struct Cursor {
    Span span;
    // Stays within 0 … span.size; memRead and memSeek subtract it from the size and rely on that.
    uint64_t pos = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int mode)
{
    if (mode & ZLIB_FILEFUNC_MODE_WRITE) return nullptr;
    // The Span is copied into the cursor, so the caller's Span is needed only during this call.
    return new Cursor{*static_cast<Span*>(opaque)};
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* c = static_cast<Cursor*>(stream);
    // Near the end the read is cut short: at position 90 of 100, a request for 40 bytes gives 10.
    uint64_t n = std::min<uint64_t>(size, c->span.size - c->pos);
    std::memcpy(buf, c->span.data + c->pos, static_cast<size_t>(n));
    c->pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream)
{
    return static_cast<Cursor*>(stream)->pos;
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* c = static_cast<Cursor*>(stream);
    uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? c->pos : c->span.size;
    // Compared by subtraction so that a huge offset cannot wrap round: from position 90 of 100, an
    // offset of 11 fails and 10 lands on the end.
    if (offset > c->span.size - base) return -1;
    c->pos = base + offset;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf stream)
{
    delete static_cast<Cursor*>(stream);
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf)
{
    return 0;
}

// "a/b/" from " /a/b" and the like; "" for the archive's root.
std::string folderPrefix(std::string folder)
{
    while (!folder.empty() && folder.front() == '/')
        folder.erase(folder.begin());
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    // The closing slash makes the prefix end at a folder boundary; "assets/res" alone would also
    // match "assets/resources/x".
    return folder.empty() ? folder : folder + '/';
}

// Why an entry name may not be used, or null.
const char* badName(const std::string& name)
{
    if (name.empty()) return "empty name";
    if (name.front() == '/') return "absolute name";
    if (name.find('\\') != std::string::npos) return "backslash in the name";
    if (name.find('\0') != std::string::npos) return "NUL in the name";
    size_t start = 0;
    // `<=` lets an empty last part be seen: for "a/" the second round starts at 2, the size, and
    // finds a part of no length.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        // Whole parts are compared, so a file called "..a" is not taken for a step upwards.
        if (name.compare(start, end - start, "..") == 0) return "leaves the folder";
        // Lookups are normalised: "a//b" or "a/./b" could never be found.
        if (end == start || name.compare(start, end - start, ".") == 0) return "not a plain name";
        start = end + 1;
    }
    return nullptr;
}

} // namespace

bool ResourceArchive::looksLikeArchive(const std::string& location)
{
    std::error_code ec;
    // Walks up from the full path until something exists: for "game.apk/assets/res" it passes
    // "game.apk/assets" and stops at the file "game.apk". A directory ends the walk with false, as
    // does the root, which is its own parent.
    for (fs::path p = fs::path(location).lexically_normal(); !p.empty(); p = p.parent_path()) {
        if (fs::is_regular_file(p, ec)) return true;
        if (fs::is_directory(p, ec) || p == p.parent_path()) return false;
    }
    return false;
}

std::unique_ptr<ResourceArchive> ResourceArchive::open(const std::string& location, const Limits& limits)
{
    // The longest leading part that is a file is the archive; the rest is
    // the folder inside it.
    std::error_code ec;
    fs::path file = fs::path(location).lexically_normal();
    fs::path inside;
    while (!file.empty() && !fs::is_regular_file(file, ec)) {
        if (fs::is_directory(file, ec) || file == file.parent_path()) {
            file.clear();
            break;
        }
        // Each part that is not on disk goes in front of those collected before: "res", then
        // "assets/res".
        inside = inside.empty() ? file.filename() : file.filename() / inside;
        file = file.parent_path();
    }
    if (file.empty()) {
        log("resources: '%s' is neither a folder nor in a zip archive", location.c_str());
        return nullptr;
    }
    std::shared_ptr<const MappedFile> mapped = MappedFile::open(file.string());
    if (!mapped) {
        log("resources: cannot read the archive '%s'", file.c_str());
        return nullptr;
    }
    // Read before the call below, where `mapped` is moved away and arguments have no fixed order
    // of evaluation.
    const unsigned char* data = mapped->data();
    size_t size = mapped->size();
    return fromMemory(data, size, std::move(mapped), file.string(), inside.generic_string(), limits);
}

std::unique_ptr<ResourceArchive> ResourceArchive::fromMemory(const unsigned char* data, size_t size,
                                                             std::shared_ptr<const void> owner, const std::string& name,
                                                             const std::string& folder, const Limits& limits)
{
    std::unique_ptr<ResourceArchive> a(new ResourceArchive());
    a->name_ = name;
    a->limits_ = limits;
    a->data_ = data;
    a->size_ = size;
    a->owner_ = std::move(owner);
    Span span{data, size};
    zlib_filefunc64_def io{};
    io.zopen64_file = memOpen;
    io.zread_file = memRead;
    io.zwrite_file = memWrite;
    io.ztell64_file = memTell;
    io.zseek64_file = memSeek;
    io.zclose_file = memClose;
    io.zerror_file = memError;
    io.opaque = &span; // read by memOpen only, within unzOpen2_64
    a->zip_ = unzOpen2_64(name.c_str(), &io);
    if (!a->zip_) {
        log("resources: '%s' is not a zip archive", name.c_str());
        return nullptr;
    }
    // On failure the destructor of `a` closes the zip handle.
    if (!a->buildIndex(folderPrefix(folder))) return nullptr;
    return a;
}

ResourceArchive::~ResourceArchive()
{
    // Closed in the destructor's body, before the members go, so owner_ still holds the bytes
    // minizip reads.
    if (zip_) unzClose(zip_);
}

// Only logs; leaving the entry out is up to the caller. The result is false throughout.
bool ResourceArchive::refuse(const std::string& entry, const char* why) const
{
    log("resources: refused '%s' in '%s' (%s)", entry.c_str(), name_.c_str(), why);
    return false;
}

bool ResourceArchive::buildIndex(const std::string& folder)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip_, &global) != UNZ_OK) {
        log("resources: '%s' has no readable directory", name_.c_str());
        return false;
    }
    // Checked against the declared count before the walk, so an oversized directory costs no
    // indexing.
    if (global.number_entry > limits_.maxEntries) {
        log("resources: '%s' lists %llu entries, more than %zu", name_.c_str(),
            static_cast<unsigned long long>(global.number_entry), limits_.maxEntries);
        return false;
    }
    char buf[1024];
    for (int rc = unzGoToFirstFile(zip_); rc == UNZ_OK; rc = unzGoToNextFile(zip_)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, buf, sizeof buf, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        // Built from the length, not up to a terminator: a NUL inside the name survives for
        // badName to find. With a buffer of 1024, names up to 1023 bytes are accepted.
        std::string entry(buf, std::min<size_t>(info.size_filename, sizeof buf - 1));
        if (info.size_filename >= sizeof buf) {
            refuse(entry + "…", "name too long");
            continue;
        }
        if (!entry.empty() && entry.back() == '/') continue; // a folder
        if (const char* why = badName(entry)) {
            refuse(entry, why);
            continue;
        }
        if (entry.compare(0, folder.size(), folder) != 0) continue; // outside the resources
        // Bit 0 of a zip entry's flags marks encryption.
        if (info.flag & 1) {
            refuse(entry, "encrypted");
            continue;
        }
        // This cap also bounds the buffer that readDeflated later allocates from the declared
        // size.
        if (info.uncompressed_size > limits_.maxEntryBytes) {
            refuse(entry, "larger than the entry cap");
            continue;
        }
        Entry e;
        e.size = info.uncompressed_size;
        e.crc = static_cast<uint32_t>(info.crc);
        if (info.compression_method == 0) {
            // Stored bytes are handed out as they lie, so the two sizes must agree for e.size to
            // describe them.
            if (info.compressed_size != info.uncompressed_size) {
                refuse(entry, "stored with two sizes");
                continue;
            }
            e.stored = true;
        } else if (info.compression_method != Z_DEFLATED) {
            refuse(entry, "compression method not supported");
            continue;
        }
        unz64_file_pos pos{};
        if (unzGetFilePos64(zip_, &pos) != UNZ_OK) break;
        // Keeps the place in the directory so that read can jump to the entry without searching
        // for it.
        e.dirPos = pos.pos_in_zip_directory;
        e.fileNumber = pos.num_of_file;
        // The first entry of a name wins; a later one is logged and dropped.
        if (!index_.emplace(entry.substr(folder.size()), e).second) refuse(entry, "listed twice");
    }
    if (index_.empty()) log("resources: '%s' holds no files under '%s'", name_.c_str(), folder.c_str());
    // An archive without files under the folder is still a success, with an empty index.
    return true;
}

std::vector<std::string> ResourceArchive::entryNames() const
{
    std::vector<std::string> out;
    out.reserve(index_.size());
    for (const auto& [name, entry] : index_)
        out.push_back(name);
    return out;
}

bool ResourceArchive::contains(const std::string& name) const
{
    return index_.count(name) != 0;
}

FileData ResourceArchive::read(const std::string& name) const
{
    auto it = index_.find(name);
    if (it == index_.end()) return {};
    // Held until the helper has returned: both helpers use the entry opened here and close it
    // themselves, on failure too.
    std::lock_guard<std::mutex> lock(mutex_);
    unz64_file_pos pos{it->second.dirPos, it->second.fileNumber};
    if (unzGoToFilePos64(zip_, &pos) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK) {
        refuse(name, "unreadable entry");
        return {};
    }
    FileData out = it->second.stored ? readStored(name, it->second) : readDeflated(name, it->second);
    return out;
}

// The entry's bytes in place, in the mapping; called with the entry open.
FileData ResourceArchive::readStored(const std::string& name, const Entry& e) const
{
    // Gives the offset of the entry's data in the archive, and must be asked while the entry is
    // open.
    uint64_t at = unzGetCurrentFileZStreamPos64(zip_);
    unzCloseCurrentFile(zip_);
    // Subtracting avoids an overflow in at + e.size: at offset 90 of 100, a size of 20 exceeds the
    // 10 bytes left.
    if (at > size_ || e.size > size_ - at) {
        refuse(name, "runs past the end of the archive");
        return {};
    }
    FileData out{data_ + at, static_cast<size_t>(e.size), owner_, true};
    // zlib's crc32 takes a 32-bit length: in steps.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t done = 0; done < out.size;) {
        uInt n = static_cast<uInt>(std::min<size_t>(out.size - done, 1u << 30));
        crc = crc32(crc, out.data + done, n);
        done += n;
    }
    if (static_cast<uint32_t>(crc) != e.crc) {
        refuse(name, "CRC mismatch");
        return {};
    }
    return out;
}

// Inflates into a buffer of exactly the declared size, in steps of at most 1 MiB, so 2.5 MiB takes
// at least three reads. A result of 0 (end of data) or below (error) stops the loop early, which
// the size check then catches.
FileData ResourceArchive::readDeflated(const std::string& name, const Entry& e) const
{
    auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(e.size));
    size_t got = 0;
    int n = 0;
    // minizip never inflates past the size the entry declares.
    while (got < bytes->size() &&
           (n = unzReadCurrentFile(zip_, bytes->data() + got,
                                   static_cast<unsigned>(std::min<size_t>(bytes->size() - got, 1u << 20)))) > 0)
        got += static_cast<size_t>(n);
    unsigned char extra = 0;
    bool more = got == bytes->size() && unzReadCurrentFile(zip_, &extra, 1) > 0;
    // Closed before the result is judged, so no outcome leaves an entry open for the next read.
    int closed = unzCloseCurrentFile(zip_); // UNZ_CRCERROR when the bytes do not match
    if (n < 0 || got != bytes->size() || more || closed != UNZ_OK) {
        refuse(name, closed == UNZ_CRCERROR ? "CRC mismatch" : "damaged deflate stream");
        return {};
    }
    const unsigned char* data = bytes->data();
    return FileData{data, bytes->size(), std::move(bytes), true};
}

} // namespace eng
