#pragma once
// The resources inside a zip archive (an app package and its assets/res
// folder, or the archive the content build writes), read through minizip.
//
// The archive is outside input. Its index is read once: an entry whose name
// would leave the folder (a ".." step, an absolute or backslashed name), an
// encrypted one, or one that declares more than the entry cap is refused
// with a log line and is not there. Entries stored uncompressed (as app
// packagers store PNG and MP3) are handed out in place from the mapped
// archive after a CRC check; deflated ones are inflated up to the size they
// declare, within the cap, and refused when their CRC does not match.
#include "engine/file/FileData.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class ResourceArchive {
  public:
    struct Limits {
        size_t maxEntryBytes = 32u << 20; // the largest sound is about 2 MB
        size_t maxEntries = 1u << 16;
    };

    // `location` names an archive file, optionally followed by a folder
    // inside it: "game.apk/assets/res". Null (with a log line) when no
    // leading part of it is a readable zip archive.
    static std::unique_ptr<ResourceArchive> open(const std::string& location, const Limits& limits);
    static std::unique_ptr<ResourceArchive> open(const std::string& location) { return open(location, Limits{}); }
    // The same over bytes in memory, named `name` in log lines; `owner`
    // keeps them alive.
    static std::unique_ptr<ResourceArchive> fromMemory(const unsigned char* data, size_t size,
                                                       std::shared_ptr<const void> owner, const std::string& name,
                                                       const std::string& folder, const Limits& limits);
    // Whether `location` begins with an existing regular file (so it can
    // only mean an archive).
    static bool looksLikeArchive(const std::string& location);

    ~ResourceArchive();
    ResourceArchive(const ResourceArchive&) = delete;
    ResourceArchive& operator=(const ResourceArchive&) = delete;

    // Names are relative to the folder, '/'-separated ("fish/fish_1.png").
    bool contains(const std::string& name) const;
    size_t entryCount() const { return index_.size(); }
    std::vector<std::string> entryNames() const;
    // Thread safe. ok=false (with a log line) when the entry is missing,
    // damaged or over the cap.
    FileData read(const std::string& name) const;

  private:
    struct Entry {
        uint64_t dirPos = 0, fileNumber = 0;
        uint64_t size = 0;
        uint32_t crc = 0;
        bool stored = false;
    };
    ResourceArchive() = default;
    bool buildIndex(const std::string& folder);
    bool refuse(const std::string& entry, const char* why) const;
    FileData readStored(const std::string& name, const Entry& e) const;
    FileData readDeflated(const std::string& name, const Entry& e) const;

    std::string name_;
    Limits limits_;
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    std::shared_ptr<const void> owner_;
    void* zip_ = nullptr; // unzFile
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> index_;
};

} // namespace eng
