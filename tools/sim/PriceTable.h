#pragma once
// A price table in the format of data/fish_data.json, checked the way a
// designer needs before anything plays: every row the game would reject and
// every value no price can be (negative, beyond int, not a whole number,
// missing) is refused with its row and column. Edits from the command line
// ("line*=0.8", "hook[12]=5000") go through the same check.
#include <rapidjson/document.h>
#include <string>

class PriceTable {
  public:
    // Column of a row and its name in messages and edits.
    enum Column { kLine = 1, kHook = 2, kNewFish = 3, kValue4 = 4, kValue5 = 5 };

    // Reads and checks `text`; false with a message naming row and column
    // (rows counted from 0, the header, as the game's log does).
    bool parse(const std::string& text, std::string& error);
    // Reads a file of at most a few megabytes, then parse().
    bool load(const std::string& path, std::string& error);
    // Applies "KEY[INDEX]OP VALUE": KEY line, hook or newfish; INDEX a level
    // (hook count, fish id) or A..B, every one when left out; OP =, *=, +=
    // or -=; results rounded to whole coins and checked as the file's.
    // Entries at the int maximum (never for sale) keep it under *=, += and -=.
    bool apply(const std::string& edit, std::string& error);
    // The table as JSON, one row a line.
    std::string toJson() const;
    // Entries of a column (the game's table of that column).
    int entries() const;
    int value(int entry, Column column) const;

    // A folder-safe name for an edit ("line*=0.8" → "line_x0.8").
    static std::string editLabel(const std::string& edit);

  private:
    rapidjson::Document doc_;
};
