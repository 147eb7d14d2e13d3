// uiData::loadFishData: the price tables of "data/fish_data.json".
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "game/state/uiData.h"

#include <rapidjson/document.h>

static constexpr int kFishDataColumns = 6;

bool uiData::loadFishData()
{
    auto* fu = eng::FileUtils::getInstance();
    if (!fu->isFileExist(kFishDataFile)) {
        eng::log("json file is not find [%s]", kFishDataFile);
        return false;
    }
    std::string text = fu->getStringFromFile(kFishDataFile);
    return parseFishData(text.data(), text.size());
}

// A usable row: an array of at least six integers in the int32 range.
static bool rowIsValid(const rapidjson::Value& row)
{
    if (!row.IsArray() || row.Size() < kFishDataColumns) return false;
    for (rapidjson::SizeType c = 1; c < kFishDataColumns; ++c)
        if (!row[c].IsInt()) return false;
    return true;
}

bool uiData::parseFishData(const char* text, size_t size)
{
    std::vector<int>* tables[] = {&lineUpgradeCost, &hookUpgradeCost, &newFishCoin, &fishValue4, &fishValue5};
    for (auto* t : tables)
        t->clear();

    rapidjson::Document doc;
    doc.Parse(text, size);
    if (doc.HasParseError() || !doc.IsArray() || doc.Empty()) {
        eng::log("get json data err!");
        return false;
    }
    // Prices are looked up by position, so a bad row ends the tables there:
    // the rows before it stay usable and nothing later shifts into its place.
    rapidjson::SizeType rows = doc.Size();
    for (auto* t : tables)
        t->reserve(rows - 1);
    for (rapidjson::SizeType i = 1; i < rows; ++i) {
        const rapidjson::Value& row = doc[i];
        if (!rowIsValid(row)) {
            eng::log("get json data err! bad row %u of %s, tables end before it", i, kFishDataFile);
            return false;
        }
        for (int c = 1; c < kFishDataColumns; ++c)
            tables[c - 1]->push_back(row[c].GetInt());
    }
    return true;
}
