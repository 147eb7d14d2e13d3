/*
 * Checks how the JSON price table becomes the parallel cost vectors of uiData. Text arrives either
 * as a resource that getInstance() loads or directly through parseFishData. The first element is
 * skipped as a header, and each later row adds one entry to the checked vectors until a bad row
 * stops the parse. The last test runs the real table through the same parser and the price
 * getters.
 */
#include "StateTestEnv.h"

#include <cstring>

using FishDataTest = StateTestEnv;

TEST_F(FishDataTest, RowsFillTheTablesFromIndexZero)
{
    // The file must exist before getInstance(), whose load fills the tables. Columns 1, 2 and 3
    // become line, hook and fish prices; the id column isn't used as an index.
    writeResource("data/fish_data.json", "[[\"id\",\"line\",\"hook\",\"fish\",\"a\",\"b\"],"
                                         "[0,100,200,300,0,0],[1,150,250,350,0,0]]");
    uiData* d = uiData::getInstance();
    EXPECT_EQ(d->lineUpgradeCost, (std::vector<int>{100, 150}));
    EXPECT_EQ(d->hookUpgradeCost, (std::vector<int>{200, 250}));
    EXPECT_EQ(d->newFishCoin, (std::vector<int>{300, 350}));
    EXPECT_EQ(d->fishValue4.size(), 2u);
}

TEST_F(FishDataTest, OddDocuments)
{
    struct Case {
        const char* text;
        bool ok;
        // Rows before the first bad one stay: the case with 3.5 has a good row after it, yet only
        // one is kept. 4294967296 is 2^32 and doesn't fit an int.
        size_t rows;
        const char* log;
    } cases[] = {
        {"[[0,0,0,0,0,0]]", true, 0, nullptr},                     // header only
        {"{\"rows\":[]}", false, 0, "get json data err!"},         // object root
        {"[[0,1,2,3,4,5],[1,2,3", false, 0, "get json data err!"}, // cut
        {"", false, 0, "get json data err!"},
        {"[]", false, 0, "get json data err!"},                            // not even a header
        {"[0,[1,2,3,4,5,6],[1,2,3,4,5]]", false, 1, "get json data err!"}, // short row
        {"[0,[1,2,3,4,5,6],[1,2,3.5,4,5,6],[1,2,3,4,5,6]]", false, 1, "get json data err!"},
        {"[0,[1,2,3,4,5,6],[1,2,3,4,5,4294967296]]", false, 1, "get json data err!"},
        {"[0,[1,2,3,4,5,6],\"row\"]", false, 1, "get json data err!"},
        {"[0,[\"label\",2,3,4,5,6,7,8]]", true, 1, nullptr}, // label and extra columns are ignored
    };
    // All cases share one object, so a parse must empty the tables first; otherwise the successive
    // one-row cases would add up.
    uiData* d = uiData::getInstance();
    for (const auto& c : cases) {
        logLines.clear();
        EXPECT_EQ(d->parseFishData(c.text, std::strlen(c.text)), c.ok) << c.text;
        EXPECT_EQ(d->lineUpgradeCost.size(), c.rows) << c.text;
        EXPECT_EQ(d->newFishCoin.size(), c.rows) << c.text;
        EXPECT_EQ(d->fishValue5.size(), c.rows) << c.text;
        if (c.log)
            EXPECT_TRUE(logged(c.log)) << c.text;
        else
            EXPECT_TRUE(logLines.empty()) << c.text;
    }
}

TEST_F(FishDataTest, ShippedTableCoversTheGame)
{
    std::ifstream in(std::string(HOOKLY_TEST_DATA) + "/../content/data/fish_data.json");
    ASSERT_TRUE(in) << "content/data/fish_data.json";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uiData* d = uiData::getInstance();
    // Index 60 exists only with at least 61 entries, hence the size check below.
    ASSERT_TRUE(d->parseFishData(text.data(), text.size()));
    // Line levels up to 60, hook counts up to 30 and every fish id 1 … 53.
    ASSERT_GE(d->lineUpgradeCost.size(), 61u);
    int price = 0;
    // Each price must be strictly above the one before; the last pair compared is 59 and 60.
    for (int level = 3; level < 60; ++level) {
        ASSERT_TRUE(d->getLineUpgradeCost(level, price));
        int next = 0;
        ASSERT_TRUE(d->getLineUpgradeCost(level + 1, next));
        EXPECT_GT(next, price) << "line level " << level;
    }
    for (int hooks = 3; hooks < 30; ++hooks) {
        int a = 0, b = 0;
        ASSERT_TRUE(d->getHookUpgradeCost(hooks, a));
        ASSERT_TRUE(d->getHookUpgradeCost(hooks + 1, b));
        EXPECT_GT(b, a) << "hooks " << hooks;
    }
    // Fish prices need only be positive, in no particular order.
    for (int id = 1; id <= 53; ++id) {
        ASSERT_TRUE(d->getNewFishCoin(id, price));
        EXPECT_GT(price, 0) << "fish " << id;
    }
}
