// Price tables are checked before anything plays, naming row and column,
// and edited from the command line through the same check; every table the
// check lets through is one the game reads whole.
#include "tools/sim/PriceTable.h"

#include "game/state/uiData.h"

#include <gtest/gtest.h>

namespace {

// Feeds literal price lists and edits to PriceTable and compares the verdict, the start of the
// message and the resulting prices with what each case expects. Both tests build their text with
// table(), which puts this header row in front, so the rows a case writes become entries 0, 1 and
// so on. Messages count the header as row 0, hence "row 2" is the second row a case gives, entry
// 1. Accepted tables go one step further: into the game's own reader, or out through toJson() and
// back.
const char* const kHeader = "[[0, 1, 2, 3, 4, 5],\n";

std::string table(const std::string& rows)
{
    return std::string(kHeader) + rows + "]";
}

TEST(PriceTableTest, RefusesWhatNoPriceCanBeWithRowAndColumn)
{
    // The message is matched as a prefix, so a case can leave out whatever the check adds after
    // it.
    struct Case {
        const char* rows;
        const char* message; // empty: accepted
    };
    const Case cases[] = {
        {"[0, 100, 200, 300, 0, 0], [1, 150, 250, 350, 0, 0]", ""},
        {"[0, 100, 200, 300, 0, 0], [1, 150, 250, 350, -7, 0]", ""}, // columns the game does not use
        {"[0, 100, 200, 300, 0, 0], [1, -5, 250, 350, 0, 0]", "row 2, column 1 (line price): -5 is below 0"},
        {"[0, 100, 200, 300, 0, 0], [1, 150, 250, -1, 0, 0]", "row 2, column 3 (new-fish coins): -1 is below 0"},
        {"[0, 100, 200, 300, 0, 0], [1, 3000000000, 250, 350, 0, 0]",
         "row 2, column 1 (line price): 3000000000 is beyond the int range"},
        {"[0, 100, 200, 300, 0, 0], [1, 150, 2.5, 350, 0, 0]",
         "row 2, column 2 (hook price): 2.5 is not a whole number"},
        {"[0, 100, 200, 300, 0, 0], [1, 150, 250, 350]", "row 2, column 4 (value 4): missing"},
        {"[0, 100, 200, 300, 0, 0], [1, 150, \"250\", 350, 0, 0]", "row 2, column 2 (hook price): not a number"},
        {"[0, 100, 200, 300, 0, 0], {\"a\": 1}", "row 2 is not a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::string text = table(c.rows);
        PriceTable t;
        std::string error;
        const bool ok = t.parse(text, error);
        EXPECT_EQ(ok, *c.message == '\0') << error;
        // rfind with position 0 can only match at the very start, so 0 means the error begins with
        // the expected message.
        if (!ok) {
            EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        }
        // What passes here the game reads to its last row.
        if (ok) {
            // This is the game's shared instance, and each accepted case loads its table over the
            // previous one. The size comparison catches a reader that stops early without
            // reporting failure.
            uiData* game = uiData::getInstance();
            ASSERT_TRUE(game->parseFishData(text.data(), text.size()));
            EXPECT_EQ(static_cast<int>(game->lineUpgradeCost.size()), t.entries());
        }
    }
    PriceTable t;
    std::string error;
    // Three texts with no usable rows: one broken off inside a row, an object in place of the
    // list, and a list without even a header.
    EXPECT_FALSE(t.parse("[[0, 1, 2, 3, 4, 5], [0, ", error));
    EXPECT_FALSE(t.parse("{}", error));
    EXPECT_FALSE(t.parse("[]", error));
}

TEST(PriceTableTest, EditsChangeTheNamedEntriesAndAreCheckedToo)
{
    // Entry 2's hook price is the largest int, the mark for a hook that is not for sale.
    const std::string text =
        table("[0, 1000, 1500, 0, 0, 0], [1, 1300, 2000, 100, 0, 0], [2, 1601, 2147483647, 200, 0, 0]");
    // For a refused edit only ok is compared; its entry, column and value are placeholders.
    struct Case {
        const char* edit;
        bool ok;
        int entry;
        PriceTable::Column column;
        int value;
    };
    // Products are rounded, not cut: 1601 * 0.8 = 1280.8 gives 1281. Ranges include both ends, so
    // newfish[1..2] reaches entry 2 and leaves entry 0 alone. One bad entry refuses the edit: 1000
    // - 1001 is below zero, and 1000 * 3e6 is past the int range.
    const Case cases[] = {
        {"line*=0.8", true, 0, PriceTable::kLine, 800},
        {"line*=0.8", true, 2, PriceTable::kLine, 1281},
        {"hook[1]=5000", true, 1, PriceTable::kHook, 5000},
        {"hook[1]=5000", true, 0, PriceTable::kHook, 1500},
        {"newfish[1..2]+=50", true, 2, PriceTable::kNewFish, 250},
        {"newfish[1..2]+=50", true, 0, PriceTable::kNewFish, 0},
        {"line-=1000", true, 0, PriceTable::kLine, 0}, // free is a price; below zero is not
        {"line-=1001", false, 0, PriceTable::kLine, 0},
        {"line*=3e6", false, 0, PriceTable::kLine, 0},
        {"hook[3]=1", false, 0, PriceTable::kHook, 0},
        {"rod=5", false, 0, PriceTable::kLine, 0},
        {"line*=x", false, 0, PriceTable::kLine, 0},
        {"hook*=2", true, 2, PriceTable::kHook, 2147483647}, // never for sale stays so
        {"hook*=2", true, 1, PriceTable::kHook, 4000},
        {"hook[2]=9", true, 2, PriceTable::kHook, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // Parsed afresh for each case, so edits do not pile up: both line*=0.8 cases start from
        // the unedited prices.
        PriceTable t;
        std::string error;
        ASSERT_TRUE(t.parse(text, error)) << error;
        const bool ok = t.apply(c.edit, error);
        EXPECT_EQ(ok, c.ok) << error;
        if (ok) {
            EXPECT_EQ(t.value(c.entry, c.column), c.value);
            // The edited table is one the game reads, as written for it.
            PriceTable again;
            EXPECT_TRUE(again.parse(t.toJson(), error)) << error;
            EXPECT_EQ(again.value(c.entry, c.column), c.value);
        }
    }
    // Labels avoid the edit's own * and brackets: *= turns into _x, and an index [12] into @12.
    EXPECT_EQ(PriceTable::editLabel("line*=0.8"), "line_x0.8");
    EXPECT_EQ(PriceTable::editLabel("hook[12]=5000"), "hook@12=5000");
}

} // namespace
