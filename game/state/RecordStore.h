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
    // RMS_READ opens "rb", RMS_WRITE creates or truncates "wb"; null on failure.
    static FILE* openRecordStore(const char* name, RMS_Operator mode);
    // Replaces the record as a whole: body writes into a temporary file of
    // the same directory, which is flushed, synced and renamed over the old
    // record, then the directory is synced. When anything fails the old
    // record stays untouched and false is returned. onOpened runs once the
    // temporary file is open (before body).
    static bool replaceRecordStore(const char* name, const std::function<bool(FILE*)>& body,
                                   const std::function<void()>& onOpened = {});
};
