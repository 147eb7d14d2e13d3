#pragma once
// The save file "hookly_rms_db" in the writable directory: a fixed layout of
// little-endian int32 and single bytes, 1842 bytes plus the stored name.
// Reading tolerates missing, short, oversized and garbage files (every field
// that is present is kept, the rest read as 0); writing replaces the file as
// a whole, so a crash leaves either the old or the new save.
#include <cstdio>

class uiRms {
  public:
    static constexpr const char* kRecordName = "hookly_rms";
    static constexpr long kFixedSize = 1842; // without the name's bytes

    // Reads the save into uiData and uiDataTime; logs "file isNULL" when
    // there is none (new player) and "file isOK" otherwise.
    static void readRMS();
    // Writes every field; logs "file isOK", or "file isNULL" when the file
    // cannot be created. Returns whether the new save is in place.
    static bool writeRMS();

    // The layout read from / written to an open stream at its position.
    static void readRMSFrom(FILE* stream);
    static bool writeRMSTo(FILE* stream);
};
