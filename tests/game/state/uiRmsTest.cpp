/*
 * Pins down the binary save format and how it behaves when the file is short, damaged or cannot be
 * written. Values go from the uiData and uiDataTime statics through uiRms::writeRMS() into a
 * packed record of 1842 bytes, followed by the player name, and come back through readRMS().
 * Reading alone restores raw values; the floors for line and hooks show up when
 * uiData::getInstance() does the loading. RecordStore replaces the file as a whole, so a failed
 * write must leave the previous save in place.
 */
#include "game/state/uiRms.h"

#include "StateTestEnv.h"
#include "game/state/RecordStore.h"

namespace {

// Distinct values in every saved field, so a swapped or shifted field shows.
void fillDistinctValues()
{
    // Several values lie outside what the game allows (roles of 400, a balance of -2), which works
    // because writeRMS() and readRMS() pass them on as they are.
    uiData::teachIndex = 101;
    uiData::firstRate = true;
    uiData::highScore = 102;
    uiData::curCoin = 103;
    uiData::curZuan = 104;
    uiData::loginDays = 105;
    uiData::firstAllDays = 106;
    uiData::isMusicRms = false;
    uiData::isSoundRms = true;
    uiData::onLineReceivedCount = 107;
    uiData::playerID = 108;
    for (int i = 0; i < 31; ++i)
        uiData::scoreTop[i] = 200 + i;
    uiData::ThemeID = 4;
    uiData::curModeID = 109;
    for (int i = 0; i < 5; ++i)
        uiData::highScoreModes[i] = 300 + i;
    uiData::vipLevel = 110;
    uiData::vipLastAllDays = 111;
    uiData::vipDayShowCount = 112;
    uiData::showTopPromptCount = 113;
    uiData::winCountCurDay = 114;
    uiData::lastAllDays = 739000;
    uiData::lastSecs = 86399;
    uiData::fishLifeNum = 12;
    uiData::fishLifeTime = 1799;
    uiData::fishLineM = 17;
    uiData::fishHookNum = 9;
    uiData::isHaveNewFish = true;
    uiData::isHavaNewInfo = false;
    uiData::curAquariaCoin = -2;
    // Slots 0 to 59 hold ids 1 to 60 and the rest are empty, so both kinds of slot reach the file.
    for (int i = 0; i < 100; ++i)
        uiData::fishInfoBox[i] = {i < 60 ? i + 1 : -1, i < 60 ? i % 7 : 0};
    uiData::fishRoleID = 3;
    for (int i = 0; i < 10; ++i)
        uiData::fishInfoRoles[i] = 400 + i;
    uiData::fishShipID = 2;
    for (int i = 0; i < 10; ++i)
        uiData::fishInfoShips[i] = 500 + i;
    uiData::fishTeachIndex = 100;
    uiData::privacyShowCount = 1;
    // Listed in file order: entry i gets 600 + i and lands at offset 1133 + 4 * i, so
    // firstLoginAllDays, entry 8, is 608 at 1165.
    int* times[] = {&uiDataTime::installDays,         &uiDataTime::lastLoginAllDays, &uiDataTime::curdayLoginCount,
                    &uiDataTime::curdayWinCount,      &uiDataTime::curdayFailCount,  &uiDataTime::rateShowAllCount,
                    &uiDataTime::curdayShowRateCount, &uiDataTime::loginDays7,       &uiDataTime::firstLoginAllDays,
                    &uiDataTime::last7AllDays,        &uiDataTime::loginDays28,      &uiDataTime::last28AllDays,
                    &uiDataTime::lastOnlineSecs};
    for (int i = 0; i < 13; ++i)
        *times[i] = 600 + i;
    // Set apart from the array because these two are read through load() and are no plain int.
    uiDataTime::onLineSecond = 613;
    uiDataTime::onLineAccSecond = 614;
    uiData::ishasCommitPlayerName = true;
    uiData::PlayerName = "Ana";
}

} // namespace

using uiRmsTest = StateTestEnv;

TEST_F(uiRmsTest, LayoutOffsetsAreFixed)
{
    fillDistinctValues();
    ASSERT_TRUE(uiRms::writeRMS());
    EXPECT_TRUE(logged("file isOK"));
    auto b = saveBytes();
    // The fixed part is 1842 bytes and the name adds its 3 characters, with no terminator.
    ASSERT_EQ(b.size(), 1842u + 3u);
    // Fields are packed without padding: the flag at offset 4 takes one byte, so the next int
    // starts at 5. For arrays the first and last entries are checked, such as scoreTop at 35 and
    // 35 + 4 * 30 = 155.
    struct Int {
        size_t off;
        int32_t v;
    } ints[] = {{0, 101},    {5, 102},    {9, 103},    {13, 104},   {17, 105},  {21, 106},     {27, 107},
                {31, 108},   {35, 200},   {155, 230},  {159, 4},    {163, 109}, {167, 300},    {183, 304},
                {187, 110},  {191, 111},  {195, 112},  {199, 113},  {203, 114}, {207, 739000}, {211, 86399},
                {215, 12},   {219, 1799}, {223, 17},   {227, 9},    {233, -2},  {237, 1},      {241, 0},
                {245, 2},    {249, 1},    {1029, -1},  {1033, 0},   {1037, 3},  {1041, 400},   {1077, 409},
                {1081, 2},   {1085, 500}, {1121, 509}, {1125, 100}, {1129, 1},  {1133, 600},   {1165, 608},
                {1181, 612}, {1185, 613}, {1189, 614}, {1193, 0},   {1833, 0},  {1838, 3}};
    for (const auto& f : ints)
        EXPECT_EQ(readLE32(b, f.off), f.v) << "offset " << f.off;
    // Flags take a single byte, so they are compared alone; an int read here would pull in their
    // neighbours.
    struct Byte {
        size_t off;
        unsigned char v;
    } bytes[] = {{4, 1}, {25, 0}, {26, 1}, {231, 1}, {232, 0}, {1837, 1}};
    for (const auto& f : bytes)
        EXPECT_EQ(b[f.off], f.v) << "offset " << f.off;
    // These 644 bytes must stay zero, as they keep the name flag at 1837 and the name length at
    // 1838 in place.
    for (size_t off = 1193; off < 1837; ++off)
        ASSERT_EQ(b[off], 0) << "reserved byte " << off;
    EXPECT_EQ(std::string(b.begin() + 1842, b.end()), "Ana");
}

TEST_F(uiRmsTest, RoundTripRestoresEveryField)
{
    fillDistinctValues();
    ASSERT_TRUE(uiRms::writeRMS());
    auto first = saveBytes();
    // Without this the old statics would still hold the values and the comparison could pass even
    // if nothing was read.
    uiData::resetToLoadValues();
    uiRms::readRMS();
    EXPECT_EQ(uiData::fishInfoBox[70].fishID, -1);
    EXPECT_EQ(uiData::PlayerName, "Ana");
    EXPECT_EQ(uiData::fishLifeTime.load(), 1799);
    EXPECT_EQ(uiDataTime::onLineAccSecond.load(), 614);
    // Writing what was read gives the same bytes: every field came back.
    ASSERT_TRUE(uiRms::writeRMS());
    EXPECT_EQ(saveBytes(), first);
}

TEST_F(uiRmsTest, NewPlayerSaveIs1842Bytes)
{
    uiData::getInstance();
    ASSERT_TRUE(uiRms::writeRMS());
    auto b = saveBytes();
    // The name of a new player is empty, so the file is just the fixed part and the length at 1838
    // is 0.
    ASSERT_EQ(b.size(), 1842u);
    EXPECT_EQ(readLE32(b, 9), 1000);
    EXPECT_EQ(readLE32(b, 215), 30);
    // The first collection slot is marked empty by -1, not 0.
    EXPECT_EQ(readLE32(b, 237), -1);
    EXPECT_EQ(readLE32(b, 1838), 0);
    // The temporary file must be gone once the new save has taken its place.
    EXPECT_FALSE(std::filesystem::exists(savePath() + ".tmp"));
}

TEST_F(uiRmsTest, FileCutAfter1037ReadsTheRestAsZero)
{
    fillDistinctValues();
    ASSERT_TRUE(uiRms::writeRMS());
    auto b = saveBytes();
    // Byte 1037 is where fishRoleID starts, so the cut falls exactly behind the last collection
    // slot, which covers 1029 to 1036.
    b.resize(1037);
    writeSave(b);
    uiData::resetToLoadValues();
    // Values other than 0 are planted so that the zeros below can only come from the read.
    uiData::fishRoleID = 7;
    uiData::fishInfoRoles[0] = 7;
    uiData::privacyShowCount = 7;
    uiDataTime::onLineSecond = 7;
    uiData::PlayerName = "x";
    uiRms::readRMS();
    EXPECT_EQ(uiData::curAquariaCoin, -2);
    EXPECT_EQ(uiData::fishInfoBox[59].fishID, 60);
    EXPECT_EQ(uiData::fishInfoBox[99].fishID, -1);
    EXPECT_EQ(uiData::fishRoleID, 0);
    EXPECT_EQ(uiData::fishInfoRoles[0], 0);
    EXPECT_EQ(uiData::fishShipID, 0);
    EXPECT_EQ(uiData::fishTeachIndex, 0);
    EXPECT_EQ(uiData::privacyShowCount, 0);
    EXPECT_EQ(uiDataTime::onLineSecond.load(), 0);
    EXPECT_FALSE(uiData::ishasCommitPlayerName);
    EXPECT_EQ(uiData::PlayerName, "");
}

TEST_F(uiRmsTest, StoredNameLengths)
{
    // The length is untrusted input: a negative one, one beyond the end of the file or one above
    // 1024 gives an empty name. Among these, the size limit alone logs a line.
    struct Case {
        int32_t length;
        std::string tail;
        std::string expected;
    } cases[] = {
        {0, "", ""},
        {3, "Bob", "Bob"},
        {5, std::string("Al\0ce", 5), "Al"},
        {-1, "Bob", ""},
        {INT32_MIN, "", ""},
        {4, "Bob", ""}, // longer than the rest of the file
        {INT32_MAX, "abc", ""},
        {1024, std::string(1024, 'x'), std::string(1024, 'x')}, // up to the cap names are kept whole
        {1025, std::string(1025, 'x'), ""},
        {100 << 20, std::string(2000, 'x'), ""}, // 100 MiB claimed: not even looked for
    };
    for (const auto& c : cases) {
        // All other fields are zero; the tail starts at 1842, right behind the length.
        std::vector<unsigned char> b(1842 + c.tail.size(), 0);
        writeLE32(b, 1838, c.length);
        std::copy(c.tail.begin(), c.tail.end(), b.end() - static_cast<long>(c.tail.size()));
        writeSave(b);
        // An old name must not survive a load that drops the stored one.
        uiData::PlayerName = "old";
        logLines.clear();
        uiRms::readRMS();
        EXPECT_EQ(uiData::PlayerName, c.expected) << "length " << c.length;
        EXPECT_EQ(logged("save: the stored name is over 1024 bytes and is dropped"), c.length > 1024)
            << "length " << c.length;
    }
}

// A short save keeps what it holds; what is missing reads as 0, except the
// line and the hooks, which never go below a new player's. An empty file
// holds nothing at all: a new player.
TEST_F(uiRmsTest, ShortSaves)
{
    fillDistinctValues();
    ASSERT_TRUE(uiRms::writeRMS());
    const auto full = saveBytes();
    // A field counts only when all four of its bytes are there. The line sits at 223 to 226: at
    // 226 bytes its low byte, 17, is present, yet it reads as missing and the floor gives 3, while
    // at 227 bytes it is 17. The hooks at 227 to 230 need 231 bytes in the same way.
    struct Case {
        size_t size;
        int coins, lives, line, hooks;
        bool shortLine;
    } cases[] = {
        {0, 1000, 30, 3, 3, false},   {4, 0, 0, 3, 3, true},       {100, 103, 0, 3, 3, true},
        {226, 103, 12, 3, 3, true},   {227, 103, 12, 17, 3, true}, {231, 103, 12, 17, 9, true},
        {1841, 103, 12, 17, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        writeSave({full.begin(), full.begin() + static_cast<long>(c.size)});
        uiData::resetToLoadValues();
        uiData::getInstance();
        // A file of 4 bytes gives 0 coins but an empty one gives 1000, because only the latter
        // counts as a new player.
        EXPECT_EQ(uiData::curCoin, c.coins);
        EXPECT_EQ(uiData::fishLifeNum, c.lives);
        EXPECT_EQ(uiData::fishLineM, c.line);
        EXPECT_EQ(uiData::fishHookNum, c.hooks);
        EXPECT_TRUE(uiRms::saveProblem().empty()) << "a short save is no read error";
        EXPECT_EQ(logged("save: '" + savePath() + "' is empty: a new player"), c.size == 0);
        EXPECT_EQ(logged("save: '" + savePath() + "' holds " + std::to_string(c.size) + " of 1842 bytes"), c.shortLine);
        // A short save must not block later saving.
        EXPECT_TRUE(uiRms::writeRMS());
        logLines.clear();
    }
}

TEST_F(uiRmsTest, GarbageAndOversizedFilesKeepReadableFields)
{
    std::vector<unsigned char> b(4000);
    // A repeating byte pattern fills each field with nonsense, flags and ids included; the read
    // has to get through it.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<unsigned char>(i * 37 + 11);
    writeLE32(b, 9, 4242);
    // 1842 + 2000 is below 4000, so the claimed name does fit in the file, unlike the overlong
    // lengths in the test above.
    writeLE32(b, 1838, 2000); // inside the oversized file
    writeSave(b);
    uiRms::readRMS();
    EXPECT_EQ(uiData::curCoin, 4242);
    EXPECT_EQ(uiData::PlayerName.size() <= 2000u, true);
}

TEST_F(uiRmsTest, FailedReplaceKeepsTheOldSave)
{
    uiData::curCoin = 77;
    ASSERT_TRUE(uiRms::writeRMS());
    auto before = saveBytes();
    // The callback writes part of a record and then reports failure, which must discard the
    // temporary file and keep the old one.
    bool ok = RecordStore::replaceRecordStore(uiRms::kRecordName, [](FILE* f) {
        std::fputs("half", f);
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(saveBytes(), before);
    EXPECT_FALSE(std::filesystem::exists(savePath() + ".tmp"));
}

// Throwaway saves skip the sync to disk but are still replaced whole: a
// good one reads back, a failed one leaves the old record.
TEST_F(uiRmsTest, WithoutSyncASaveIsStillReplacedWhole)
{
    RecordStore::setSyncToDisk(false);
    uiData::curCoin = 91;
    // Results are stored and checked later, since a failing ASSERT returns at once and would leave
    // syncing off for the tests that follow.
    const bool wrote = uiRms::writeRMS();
    auto before = saveBytes();
    const bool replaced = RecordStore::replaceRecordStore(uiRms::kRecordName, [](FILE* f) {
        std::fputs("half", f);
        return false;
    });
    RecordStore::setSyncToDisk(true);
    ASSERT_TRUE(wrote);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(saveBytes(), before);
    EXPECT_FALSE(std::filesystem::exists(savePath() + ".tmp"));
    // Cleared so that the 91 below has to come from the file.
    uiData::curCoin = 0;
    uiRms::readRMS();
    EXPECT_EQ(uiData::curCoin, 91);
}

TEST_F(uiRmsTest, UnwritableDirectoryLogsAndWritesNothing)
{
    eng::FileUtils::getInstance()->setWritablePath((dir / "missing" / "deeper").string());
    // getWritablePath creates missing directories, so block it with a file.
    std::ofstream(dir / "missing") << "x";
    // A path below a regular file cannot be created, so the save cannot be opened and the write
    // reports false.
    EXPECT_FALSE(uiRms::writeRMS());
    EXPECT_TRUE(logged("file isNULL"));
}
