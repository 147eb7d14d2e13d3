#pragma once
// Files of the writable directory named "<name>_db".
#include <cstdio>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// What reading a record found at its path.
enum class RecordStatus {
    Missing,    // nothing there: a new player
    Read,       // the bytes were read (possibly none)
    Unreadable, // a file is there but it could not be read: keep it
    NotAFile,   // something other than a regular file (or a link to one): leave it alone
};

struct RecordContents {
    RecordStatus status = RecordStatus::Missing;
    std::vector<unsigned char> bytes;
    std::string why; // the system's reason, or what is in the way
};

class RecordStore {
  public:
    // Writable directory + name + "_db".
    static std::string recordPath(const char* name);
    // Reads at most maxBytes of the record. Links are followed by the kernel
    // (its protected_symlinks rules apply); only a regular file is opened, so
    // a pipe or a device at the path never blocks or is touched. A read error
    // is Unreadable, never a short record.
    static RecordContents readRecordStore(const char* name, size_t maxBytes);
    // Replaces the record as a whole: body writes into a new temporary file
    // beside the record, which is flushed, synced and renamed over it, then
    // the directory is synced. Only a regular file is replaced. A symlinked
    // record is replaced at the target the kernel opens through the link (so
    // the link stays), and only when the link and its target have one owner:
    // a link someone else planted cannot aim the save at another file. When
    // anything fails the old record stays untouched, false is returned and
    // *why (when given) holds the reason. onOpened runs once the temporary
    // file is open (before body).
    static bool replaceRecordStore(const char* name, const std::function<bool(FILE*)>& body,
                                   const std::function<void()>& onOpened = {}, std::string* why = nullptr);
    // Removes a temporary file that a killed writer left behind; true when
    // there was one.
    static bool removeStaleTemporary(const char* name);
    // On (the default): replaceRecordStore syncs the file and the directory.
    // Off only for throwaway saves (the balance simulator's), which still
    // replace the record atomically but need not survive a power cut.
    static void setSyncToDisk(bool sync) { syncToDisk_ = sync; }

    // The read(2) that readRecordStore uses. A disk's read error cannot be
    // made on demand, so tests put a failing one in its place; null restores
    // the system's.
    using ReadCall = ssize_t (*)(int fd, void* buf, size_t count);
    static void setReadCall(ReadCall call) { readCall_ = call; }

  private:
    static inline bool syncToDisk_ = true;
    static inline ReadCall readCall_ = nullptr;
};
