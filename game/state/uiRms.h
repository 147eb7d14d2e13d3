#pragma once
// The save file "hookly_rms_db" in the writable directory: a fixed layout of
// little-endian int32 and single bytes, 1842 bytes plus the stored name.
// Reading tolerates missing, short, oversized and garbage files (every field
// that is present is kept, the rest read as 0); writing replaces the file as
// a whole, so a crash leaves either the old or the new save.
//
// A save that is there but cannot be read (no permission, a disk error, no
// file descriptor left, a loop of links) or that is no regular file is kept
// exactly as it is: the game plays a new player in memory and writes
// nothing until a later read succeeds.
#include <cstddef>
#include <cstdio>
#include <string>

class uiRms {
  public:
    static constexpr const char* kRecordName = "hookly_rms";
    static constexpr long kFixedSize = 1842; // without the name's bytes
    // The stored name is the block-puzzle leaderboard's display name, which
    // no screen of this game sets: 1024 bytes hold 256 characters of any
    // script, far beyond any name field, and keep every save one small
    // write. A longer stored name is dropped (one log line).
    static constexpr size_t kMaxNameBytes = 1024;

    // Reads the save into uiData and uiDataTime; logs "file isNULL" when
    // there is none (new player) or it cannot be read, "file isOK" otherwise.
    static void readRMS();
    // Writes every field; logs "file isOK", or "file isNULL" when the file
    // cannot be created. Returns whether the new save is in place. Writes
    // nothing while the save read last is held (saveProblem()).
    static bool writeRMS();

    // Empty while saving works; otherwise why this game is not being saved,
    // for the host to show the player (logged once, by readRMS).
    static const std::string& saveProblem();
    static void resetSaveProblem();

    // The layout read from / written to an open stream at its position.
    static void readRMSFrom(FILE* stream);
    static bool writeRMSTo(FILE* stream);
};
