#pragma once
// Files of the writable directory named "<name>_db".
#include <cstdio>
#include <functional>
#include <string>

enum RMS_Operator { RMS_READ = 0, RMS_WRITE = 1 };

class RecordStore {
  public:
    // Writable directory + name + "_db".
    static std::string recordPath(const char* name);
    // RMS_READ opens "rb", RMS_WRITE creates or truncates "wb"; null on
    // failure. Reading opens only a regular file (or a symlink to one):
    // anything else there is no record, and *why (when given) says what it is.
    static FILE* openRecordStore(const char* name, RMS_Operator mode, std::string* why = nullptr);
    // Replaces the record as a whole: body writes into a temporary file
    // beside the record (beside its target when the record is a symlink, so
    // the link stays), which is flushed, synced and renamed over it, then the
    // directory is synced. When anything fails the old record stays untouched,
    // false is returned and *why (when given) holds the system's reason.
    // onOpened runs once the temporary file is open (before body).
    static bool replaceRecordStore(const char* name, const std::function<bool(FILE*)>& body,
                                   const std::function<void()>& onOpened = {}, std::string* why = nullptr);
    // Removes a temporary file that a killed writer left behind; true when
    // there was one.
    static bool removeStaleTemporary(const char* name);
    // Where the record's bytes live: the record path with its symlinks
    // followed (the path itself when it is none).
    static std::string targetPath(const char* name);
    // On (the default): replaceRecordStore syncs the file and the directory.
    // Off only for throwaway saves (the balance simulator's), which still
    // replace the record atomically but need not survive a power cut.
    static void setSyncToDisk(bool sync) { syncToDisk_ = sync; }

  private:
    static inline bool syncToDisk_ = true;
};
