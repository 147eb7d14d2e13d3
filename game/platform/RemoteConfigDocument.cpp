/*
 * Checks a JSON configuration document and turns it into typed fields. The document is an array:
 * entry 0 is not looked at, entries 1 to 3 hold the version with its switches and two id rows, and
 * the rest are app records. The shape of each row is checked before its values are read, and one
 * bad entry refuses the whole document. The result is built apart and moved into out at the end,
 * so a refusal leaves out unchanged.
 */
#include "game/platform/RemoteConfigDocument.h"

#include "game/platform/RemoteConfigSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace {

using rapidjson::SizeType;
using rapidjson::Value;

constexpr SizeType kVersionRow = 1;
constexpr SizeType kPromotedRow = 2;
constexpr SizeType kSecondRow = 3;
constexpr SizeType kFirstRecord = 4;
constexpr SizeType kIdsPerRow = 5;
constexpr SizeType kRecordFields = 6;

// Entries beyond `need` are ignored. IsInt refuses fractions and numbers outside the int range, so
// the GetInt calls that follow are valid.
bool intArray(const Value& v, SizeType need)
{
    if (!v.IsArray() || v.Size() < need) return false;
    for (SizeType i = 0; i < need; ++i)
        if (!v[i].IsInt()) return false;
    return true;
}

// Needs a row that passed intArray. Zero and negative entries are dropped and the rest close up:
// [101, 0, 102, 0, 0] gives {101, 102}, so a position in the result may differ from that in the
// row.
std::vector<int> positiveIds(const Value& row)
{
    std::vector<int> ids;
    for (SizeType i = 0; i < kIdsPerRow; ++i)
        if (row[i].GetInt() > 0) ids.push_back(row[i].GetInt());
    return ids;
}

bool text(const Value& v, std::string& out)
{
    if (!v.IsString() || v.GetStringLength() > RemoteConfigSettings::kMaxTextLength) return false;
    // Copied by length, so a zero character inside the JSON string doesn't cut it short. The limit
    // above counts bytes, not characters.
    out.assign(v.GetString(), v.GetStringLength());
    return true;
}

bool record(const Value& v, AppDataInfo& out)
{
    if (!v.IsArray() || v.Size() < kRecordFields || !v[0].IsInt() || !v[1].IsInt()) return false;
    out.appID = v[0].GetInt();
    out.appKind = v[1].GetInt();
    if (!text(v[2], out.marketUrl) || !text(v[3], out.picFullUrl) || !text(v[4], out.iconUrl) ||
        !text(v[5], out.picNativeUrl))
        return false;
    // Six fields are a full record and leave packageName as it was. With seven or more, the
    // seventh has to be a text; later ones are ignored.
    return v.Size() == kRecordFields || text(v[kRecordFields], out.packageName);
}

} // namespace

bool RemoteConfigDocument::parse(const char* data, size_t len, RemoteConfigDocument& out, std::string* why)
{
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!data || len == 0) return refuse("empty");
    if (len > RemoteConfigSettings::kMaxDocumentBytes)
        return refuse("larger than " + std::to_string(RemoteConfigSettings::kMaxDocumentBytes) + " bytes");
    rapidjson::Document doc;
    // Iterative: a deeply nested hostile document must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(data, len);
    if (doc.HasParseError())
        return refuse(std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                      std::to_string(doc.GetErrorOffset()));
    if (!doc.IsArray() || doc.Size() < kFirstRecord) return refuse("not an array of at least 4 entries");
    // The check above guarantees at least 4 entries, so this unsigned subtraction can't wrap
    // round.
    if (doc.Size() - kFirstRecord > RemoteConfigSettings::kMaxAppRecords)
        return refuse("more than " + std::to_string(RemoteConfigSettings::kMaxAppRecords) + " app records");
    if (!intArray(doc[kVersionRow], 1 + 5)) return refuse("entry 1 is not a version and five integer switches");
    if (!intArray(doc[kPromotedRow], kIdsPerRow)) return refuse("entry 2 is not five integer ids");
    if (!intArray(doc[kSecondRow], kIdsPerRow)) return refuse("entry 3 is not five integer ids");

    RemoteConfigDocument parsed;
    parsed.version = doc[kVersionRow][0].GetInt();
    for (SizeType i = 0; i < 5; ++i)
        parsed.switches[i] = doc[kVersionRow][i + 1].GetInt();
    parsed.promotedIds = positiveIds(doc[kPromotedRow]);
    parsed.secondIds = positiveIds(doc[kSecondRow]);
    for (SizeType i = kFirstRecord; i < doc.Size(); ++i) {
        AppDataInfo app;
        if (!record(doc[i], app))
            return refuse("entry " + std::to_string(i) +
                          " is not an app record (two integers, then four or five texts of at most " +
                          std::to_string(RemoteConfigSettings::kMaxTextLength) + " bytes)");
        parsed.apps.push_back(std::move(app));
    }
    out = std::move(parsed);
    return true;
}
