/*
 * Checks that saved values outside their range are pulled back when the game loads, and that a
 * valid save passes through unchanged. The tests write a known good file, as it is or patched at a
 * byte offset, into the private directory and load it through uiRms or uiData. The outcome is read
 * from the uiData statics, the captured log lines and the bytes that uiRms::writeRMS() puts back.
 * A price table written by the fixture gives the line and hook values their top.
 */
#include "game/state/SavedValueRanges.h"

#include "StateTestEnv.h"
#include "engine/base/RestrictWarning.h"
#include "game/screens/LayerChoseBase.h"
#include "game/screens/LayerFishInfo.h"
#include "game/screens/LayerFishMap.h"
#include "game/state/uiRms.h"

#include <fstream>

// The ranges are those of the screens that show the values.
static_assert(SavedValueRanges::kRoleCount == LayerChoseBase::kEntryCount);
// Checked at compile time: a screen whose count changes stops the build until the range follows.
static_assert(SavedValueRanges::kShipCount == LayerChoseBase::kEntryCount);
static_assert(SavedValueRanges::kThemeCount == LayerFishMap::kMapCount);
static_assert(SavedValueRanges::kMaxFishLevel == LayerFishInfo::kMaxLevel);

namespace {

// Also the top for fishLineM and fishHookNum: with 61 rows a stored 20000 comes back as 61.
constexpr int kTableRows = 61;

class SavedValueRangesTest : public StateTestEnv {
  protected:
    void SetUp() override
    {
        StateTestEnv::SetUp();
        std::ifstream in(std::string(HOOKLY_TEST_DATA) + "/game/state/fixtures/valid_save.bin", std::ios::binary);
        golden.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The tests patch by byte offset, so a fixture of another size must stop them here.
        ASSERT_EQ(golden.size(), 1842u);
        // A price table of 61 rows, as shipped.
        std::string table = "[[0,1,2,3,4,5]";
        // The header row above is not counted: the file holds 62 rows, yet the top the tests
        // expect is 61.
        for (int i = 0; i < kTableRows; ++i)
            table += ",[" + std::to_string(i) + ",100,200,300,0,0]";
        writeResource("data/fish_data.json", table + "]");
    }
    std::vector<std::string> saveLines() const
    {
        // Keeps just the lines about the save, since loading logs other things too and the tests
        // count these exactly.
        std::vector<std::string> out;
        for (auto& l : logLines)
            if (l.rfind("save: ", 0) == 0) out.push_back(l);
        return out;
    }
    std::vector<unsigned char> golden;
};

} // namespace

// The save of a player some weeks in (every ranged field inside its range,
// several at an edge: theme 4, lives 45, level 5 and 0, fish 53, role 4).
TEST_F(SavedValueRangesTest, ValidSaveRoundTripsByteForByte)
{
    writeSave(golden);
    uiRms::readRMS();
    // The return value must be 0 when nothing had to change; both tops are passed by hand because
    // readRMS() alone does not apply ranges.
    EXPECT_EQ(SavedValueRanges::bringIntoRange(kTableRows, kTableRows), 0);
    ASSERT_TRUE(uiRms::writeRMS());
    EXPECT_EQ(saveBytes(), golden);
    EXPECT_TRUE(saveLines().empty());
}

TEST_F(SavedValueRangesTest, TheStartOfTheGameKeepsAValidSave)
{
    writeSave(golden);
    uiData::getInstance();
    ASSERT_TRUE(uiRms::writeRMS());
    std::vector<unsigned char> after = saveBytes();
    ASSERT_EQ(after.size(), golden.size());
    // The day bookkeeping (time block, 1133 … 1192) advances on every start.
    std::vector<unsigned char> kept = after, expected = golden;
    // The end is exclusive, so 1193 clears bytes 1133 to 1192, which are 15 int32 values.
    std::fill(kept.begin() + 1133, kept.begin() + 1193, 0);
    std::fill(expected.begin() + 1133, expected.begin() + 1193, 0);
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(saveLines().empty());
}

TEST_F(SavedValueRangesTest, OutOfRangeFieldsAreFixedWithOneLineEach)
{
    // A number past an edge goes to the nearest one (theme 7 to 4, level -2 to 0), whereas a role
    // or ship that cannot be used falls back to 0.
    struct Case {
        size_t offset;
        int stored;
        const char* field;
        int fixed;
    } cases[] = {
        {223, 2147483647, "fishLineM", kTableRows},
        {223, 100000, "fishLineM", kTableRows},
        {223, 20000, "fishLineM", kTableRows},
        {223, -5, "fishLineM", 3},
        {223, 0, "fishLineM", 3}, // a round on line 0 catches nothing
        {223, 2, "fishLineM", 3},
        {227, 1000000, "fishHookNum", kTableRows},
        {227, 0, "fishHookNum", 3}, // nor does a hook that holds nothing
        {227, -1, "fishHookNum", 3},
        {1037, 5, "fishRoleID", 0},
        {1037, -1, "fishRoleID", 0},
        {1037, 3, "fishRoleID", 0}, // on sale but not owned
        {1081, 7, "fishShipID", 0},
        {1081, 4, "fishShipID", 0},
        {159, 5, "ThemeID", 4},
        {159, 7, "ThemeID", 4},
        {159, -1, "ThemeID", 0},
        {241 + 8 * 3, 300000, "fishInfoBox[3].level", 5},
        {241 + 8 * 3, -2, "fishInfoBox[3].level", 0},
        {9, -100, "curCoin", 0},
        {13, -1, "curZuan", 0},
        {215, -3, "fishLifeNum", 0},
        {233, -2147483647 - 1, "curAquariaCoin", 0},
    };
    for (const Case& c : cases) {
        // GCC 12 -O3 sees an overlap that cannot be (engine/base/RestrictWarning.h).
        HOOKLY_RESTRICT_FALSE_POSITIVE_BEGIN
        SCOPED_TRACE(c.field + (" " + std::to_string(c.stored)));
        HOOKLY_RESTRICT_FALSE_POSITIVE_END
        uiData::resetToLoadValues();
        // Dropped in each round, or the line of the case before would break the count of one
        // below.
        logLines.clear();
        std::vector<unsigned char> bytes = golden;
        // One field differs from the good save, so the single line expected must come from it.
        writeLE32(bytes, c.offset, c.stored);
        writeSave(bytes);
        uiData::getInstance();
        std::vector<std::string> lines = saveLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "save: " + std::string(c.field) + " " + std::to_string(c.stored) + " out of range, now " +
                                std::to_string(c.fixed));
        ASSERT_TRUE(uiRms::writeRMS());
        EXPECT_EQ(readLE32(saveBytes(), c.offset), c.fixed) << "the fixed value is what is written back";
    }
}

TEST_F(SavedValueRangesTest, AnUnknownKindEndsTheCollection)
{
    for (int id : {0, 54, 91, -7, 300000}) {
        SCOPED_TRACE(id);
        uiData::resetToLoadValues();
        logLines.clear();
        std::vector<unsigned char> bytes = golden;
        // Slot i keeps its fishID at 237 + 8 * i and its level at 241 + 8 * i, so this hits the id
        // of slot 2 at byte 253.
        writeLE32(bytes, 237 + 8 * 2, id);
        writeLE32(bytes, 241 + 8 * 4, 300000); // behind the end: never looked at
        writeSave(bytes);
        uiData::getInstance();
        // Slots 0 and 1 stay; the list ends at the id that was replaced by -1.
        EXPECT_EQ(uiData::getFishOpenNum(), 2);
        ASSERT_EQ(saveLines().size(), 1u);
        EXPECT_EQ(saveLines()[0], "save: fishInfoBox[2].fishID " + std::to_string(id) + " out of range, now -1");
    }
}

TEST_F(SavedValueRangesTest, WithoutAPriceTableLineAndHookHaveNoTopButTheirFloor)
{
    // SetUp() has already written the table, so it is removed before the load.
    std::filesystem::remove(dir / "res" / "data" / "fish_data.json");
    std::vector<unsigned char> bytes = golden;
    writeLE32(bytes, 223, 100);
    writeLE32(bytes, 227, 0);
    writeSave(bytes);
    uiData::getInstance();
    // With the table in place this would have come back as 61.
    EXPECT_EQ(uiData::fishLineM, 100);
    EXPECT_EQ(uiData::fishHookNum, 3);
    EXPECT_EQ(saveLines(), std::vector<std::string>{"save: fishHookNum 0 out of range, now 3"});
}
