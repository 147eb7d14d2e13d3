#pragma once
// The remote configuration document, parsed and checked. The text comes
// from the network, so parsing is strict: every value read is type tested
// and bounded, and a document that does not fit is refused as a whole.
//
// Layout (a JSON array):
//   [0]       not read
//   [1]       [version, switch0 … switch4]
//   [2]       five promoted app ids (0 or negative: skipped)
//   [3]       five more ids for the promotion screens (same rule)
//   [4 …]     app records: [appID, int, marketUrl, picFullUrl, iconUrl,
//              picNativeUrl, packageName (optional)]
#include <array>
#include <cstddef>
#include <string>
#include <vector>

struct AppDataInfo {
    int appID = 0;
    int appKind = 0; // the record's second integer, read by the promotion screens
    std::string marketUrl;
    std::string picFullUrl;
    std::string iconUrl;
    std::string picNativeUrl;
    std::string packageName; // empty when the record has six entries
};

struct RemoteConfigDocument {
    int version = 0;
    std::array<int, 5> switches{};
    std::vector<int> promotedIds; // positive entries of [2], in order
    std::vector<int> secondIds;   // positive entries of [3], in order
    std::vector<AppDataInfo> apps;

    // False, leaving `out` untouched, when the text is not JSON, the root is
    // not an array, or any value read has the wrong type or is out of bounds;
    // *why (when given) then says which.
    static bool parse(const char* text, size_t len, RemoteConfigDocument& out, std::string* why = nullptr);
};
