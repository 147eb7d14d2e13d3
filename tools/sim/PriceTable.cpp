/*
 * Keeps a price table as a JSON document, checks it, edits it in place and writes it out again.
 * load() reads a file and hands its text to parse(), which checks the rows; apply() changes cells
 * of that same document through the same value check, and toJson() prints the result. Row 0 is a
 * header, so entry e lives in row e + 1 throughout. value() and apply() index the document
 * directly and rely on a parse() that returned true.
 */
#include "tools/sim/PriceTable.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <regex>

namespace {

// Column 0 is the label, so a row needs six cells. Longer rows pass, with the extra cells
// unchecked.
constexpr int kColumns = 6; // the game reads entries 1 to 5 of a row
constexpr long long kMaxFileBytes = 4 << 20;

// `c` must be 0 to 5, and the names follow the order of the Column enum.
const char* columnName(int c)
{
    static const char* const kNames[] = {"label", "line price", "hook price", "new-fish coins", "value 4", "value 5"};
    return kNames[c];
}

std::string where(int row, int column)
{
    return "row " + std::to_string(row) + ", column " + std::to_string(column) + " (" + columnName(column) + ")";
}

// Prices and rewards are whole coins in the game's int; the game itself
// only takes ints, and a negative price or reward is no price at all.
bool checkValue(double v, int row, int column, std::string& error)
{
    // Seventeen significant digits tell any two doubles apart, so a value just off a whole number
    // is not shown as whole in the message.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    if (!std::isfinite(v) || v != std::floor(v)) {
        error = where(row, column) + ": " + text + " is not a whole number";
        return false;
    }
    if (v > INT_MAX || v < INT_MIN) {
        error = where(row, column) + ": " + text + " is beyond the int range";
        return false;
    }
    // This relies on the enum's order: the two prices and the new-fish coins may not be negative,
    // while columns 4 and 5 may.
    if (v < 0 && column <= PriceTable::kNewFish) {
        error = where(row, column) + ": " + text + " is below 0";
        return false;
    }
    return true;
}

} // namespace

bool PriceTable::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the price table '" + path + "'";
        return false;
    }
    std::string text;
    // Asking for one byte more than the limit reveals an oversized file without reading all of it.
    // A shorter file ends the read early, and gcount() gives its true length.
    text.resize(static_cast<size_t>(kMaxFileBytes) + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (static_cast<long long>(text.size()) > kMaxFileBytes) {
        error = "the price table '" + path + "' is larger than 4 MB";
        return false;
    }
    if (!parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The document is replaced before its rows are checked, so after a false return it can hold the
// rejected rows. Use the table only after true.
bool PriceTable::parse(const std::string& text, std::string& error)
{
    doc_.Parse(text.data(), text.size());
    if (doc_.HasParseError()) {
        error = "not JSON (at byte " + std::to_string(doc_.GetErrorOffset()) + ")";
        return false;
    }
    if (!doc_.IsArray() || doc_.Empty()) {
        error = "not a list of rows";
        return false;
    }
    // Row 0 is skipped because it is the header; its shape is not checked.
    for (rapidjson::SizeType i = 1; i < doc_.Size(); ++i) {
        const int row = static_cast<int>(i);
        const rapidjson::Value& r = doc_[i];
        if (!r.IsArray()) {
            error = "row " + std::to_string(row) + " is not a list";
            return false;
        }
        if (r.Size() < kColumns) {
            // Columns count from 0, so the row's size is also the number of the first missing one:
            // a row of 4 entries lacks column 4.
            const int missing = static_cast<int>(r.Size());
            error = where(row, missing) + ": missing (the row has " + std::to_string(r.Size()) + " entries, " +
                    std::to_string(kColumns) + " are needed)";
            return false;
        }
        for (int c = 1; c < kColumns; ++c) {
            const rapidjson::Value& v = r[static_cast<rapidjson::SizeType>(c)];
            if (!v.IsNumber()) {
                error = where(row, c) + ": not a number";
                return false;
            }
            if (!checkValue(v.GetDouble(), row, c, error)) return false;
        }
    }
    return true;
}

// The header is not an entry. Before anything is parsed the document is no array and the count is
// 0.
int PriceTable::entries() const
{
    return doc_.IsArray() ? static_cast<int>(doc_.Size()) - 1 : 0;
}

// `entry` must be from 0 to entries() - 1; there is no range check here.
int PriceTable::value(int entry, Column column) const
{
    return doc_[static_cast<rapidjson::SizeType>(entry + 1)][static_cast<rapidjson::SizeType>(column)].GetInt();
}

bool PriceTable::apply(const std::string& edit, std::string& error)
{
    // Groups: 1 the key, 3 and 5 the range, 6 the operator, 7 the operand. "hook[3..5]+=100" gives
    // hook, 3, 5, += and 100.
    static const std::regex kEdit(R"(^(line|hook|newfish)(\[(\d+)(\.\.(\d+))?\])?\s*([*+-]?=)\s*([-+]?[0-9.eE+-]+)$)");
    std::smatch m;
    if (!std::regex_match(edit, m, kEdit)) {
        error = "bad edit '" + edit + "' (KEY[INDEX]OP VALUE: line, hook or newfish; =, *=, +=, -=)";
        return false;
    }
    const Column column = m[1] == "line" ? kLine : m[1] == "hook" ? kHook : kNewFish;
    int first = 0, last = entries() - 1;
    // Without brackets the edit covers every entry. Indexes are cut to nine digits so that stol
    // cannot overflow and throw.
    if (m[2].matched) {
        // Entry i is the price from line level i (hook count i, fish id i).
        const long a = std::stol(m[3].str().substr(0, 9)), b = m[5].matched ? std::stol(m[5].str().substr(0, 9)) : a;
        if (a > b || b > last) {
            error = "edit '" + edit + "': the table has entries 0.." + std::to_string(last);
            return false;
        }
        first = static_cast<int>(a);
        last = static_cast<int>(b);
    }
    // The text must outlive `end`, which points into it.
    const std::string number = m[7].str();
    char* end = nullptr;
    const double operand = std::strtod(number.c_str(), &end);
    // The pattern limits only which characters appear, so "1-2" reaches this point and is stopped
    // by the leftover "-2". "1e999" becomes infinity and is refused too.
    if (*end != '\0' || !std::isfinite(operand)) {
        error = "bad edit '" + edit + "': '" + number + "' is not a number";
        return false;
    }
    const std::string op = m[6];
    // Cells are written as the loop goes, so when a later entry fails the earlier ones already
    // have their new values.
    for (int e = first; e <= last; ++e) {
        rapidjson::Value& v = doc_[static_cast<rapidjson::SizeType>(e + 1)][static_cast<rapidjson::SizeType>(column)];
        const double old = v.GetDouble();
        // The int maximum marks an upgrade that is never for sale; scaling
        // or adding keeps that mark, only "=" replaces it.
        if (op != "=" && old == INT_MAX) continue;
        double now = op == "=" ? operand : op == "*=" ? old * operand : op == "+=" ? old + operand : old - operand;
        // Halves round away from zero: 99 under "*=0.5" is 49.5 and becomes 50.
        now = std::round(now);
        if (!checkValue(now, e + 1, column, error)) {
            error = "edit '" + edit + "' gives " + error;
            return false;
        }
        // Storing an int rather than a double lets GetInt() read the cell and toJson() print it
        // without a decimal point.
        v.SetInt(static_cast<int>(now));
    }
    return true;
}

// Each row is serialised on its own to keep it on one line; the header goes out with the rest.
std::string PriceTable::toJson() const
{
    std::string out = "[\n";
    for (rapidjson::SizeType i = 0; i < doc_.Size(); ++i) {
        rapidjson::StringBuffer row;
        rapidjson::Writer<rapidjson::StringBuffer> writer(row);
        doc_[i].Accept(writer);
        out += "  " + std::string(row.GetString(), row.GetSize()) + (i + 1 < doc_.Size() ? ",\n" : "\n");
    }
    return out + "]\n";
}

// The two-character operators and ".." are tested before single characters, which would otherwise
// keep their "-", "=" or dots. Whatever matches no branch, such as "]" or a space, is dropped:
// "hook[3..5]+=100" becomes "hook@3-5_plus100".
std::string PriceTable::editLabel(const std::string& edit)
{
    std::string out;
    for (size_t i = 0; i < edit.size(); ++i) {
        const char c = edit[i];
        if ((c == '*' || c == '+' || c == '-') && i + 1 < edit.size() && edit[i + 1] == '=') {
            out += c == '*' ? "_x" : c == '+' ? "_plus" : "_minus";
            ++i;
        } else if (c == '[') {
            out += '@';
        } else if (c == '.' && i + 1 < edit.size() && edit[i + 1] == '.') {
            out += '-';
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '=' || c == '-') {
            out += c;
        }
    }
    return out;
}
