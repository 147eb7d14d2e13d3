#pragma once
// Brings the values read from the save file into the ranges the screens can
// show and play, once, right after the save is read (uiData::getInstance).
// A save is outside input: edited, restored from another build or damaged.
// Every field that is changed logs one line with the stored and the new
// value; a save holding only valid values is left exactly as it was.
#include <cstddef>

class SavedValueRanges {
  public:
    static constexpr int kRoleCount = 5;     // the role chooser's entries
    static constexpr int kShipCount = 5;     // the ship chooser's entries
    static constexpr int kThemeCount = 5;    // the sea maps
    static constexpr int kFishKindFirst = 1; // the fish kinds a collection can hold
    static constexpr int kFishKindLast = 53;
    static constexpr int kMaxFishLevel = 5; // the collection page's top level

    // Checks every ranged field against its range; the line level and the
    // hook count go from a new player's up to the sizes of their price
    // tables (0: no table, no top). Returns how many fields were changed.
    static int bringIntoRange(size_t lineLevels, size_t hookCounts);
};
