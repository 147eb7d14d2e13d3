#pragma once
// A small reader for Apple XML property lists: dict, key, real, integer,
// string, true, false, array (data and date are kept as strings). It is
// strict about structure and never throws: bad input yields false and a
// short reason.
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct PlistEntry;

struct PlistValue {
    enum class Type { String, Real, Integer, Bool, Array, Dict };
    Type type = Type::String;
    std::string text;  // String (and data/date)
    double number = 0; // Real, Integer, Bool (0/1)
    std::vector<PlistValue> array;
    std::vector<PlistEntry> dict; // members in file order

    // A dict member, or null.
    const PlistValue* find(const std::string& key) const;
    // Numbers, bools and numeric strings as a number; `fallback` otherwise.
    double asNumber(double fallback) const;
};

// A dict member (a struct rather than std::pair: the pair would need the
// complete PlistValue inside its own definition).
struct PlistEntry {
    std::string first;
    PlistValue second;
};

class PlistParser {
  public:
    // Parses a whole document (the root value inside <plist>).
    static bool parse(const std::string& text, PlistValue& out, std::string& why);
};

} // namespace eng
