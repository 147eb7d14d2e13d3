/*
 * Checks the random helpers, the angle between two points and the calendar arithmetic. The random
 * tests replace the source behind Tools with a fixed raw number, which makes the scaling to a
 * range and the percent roll exact at their edges. The date tests compare day numbers across leap
 * years and ends of months, where an error of one day would show.
 */
#include "game/ui/Tools.h"

#include "game/ui/uiTools.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// Sets the shared random source for one scope; the destructor clears it again, so two of these
// must not overlap.
struct FixedRandom {
    explicit FixedRandom(int v)
    {
        Tools::setRandomSource([v] { return v; });
    }
    ~FixedRandom() { Tools::setRandomSource({}); }
};
MyDate date(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return MyDate{y, m, d, h, mi, s, 0};
}
} // namespace

TEST(ToolsTest, RandomBoundsAtTheExtremesOfRand)
{
    // RAND_MAX rounds to 2^31 in single precision, the case the guard is for.
    for (int raw : {0, 1, RAND_MAX / 2, RAND_MAX - 64, RAND_MAX}) {
        FixedRandom r(raw);
        // An empty range gives 0 instead of failing.
        EXPECT_EQ(Tools::getRandomInt(0), 0);
        EXPECT_EQ(Tools::getRandomInt(1), 0);
        int v = Tools::getRandomInt(5);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 4) << raw;
        // Raw 0 rolls 0, which would pass a plain "roll ≤ 0", so a chance of 0 or less has to be
        // refused separately.
        EXPECT_FALSE(Tools::isHappened(0));
        EXPECT_FALSE(Tools::isHappened(-3));
        EXPECT_TRUE(Tools::isHappened(100));
        EXPECT_TRUE(Tools::isHappened(99)) << raw;
    }
    FixedRandom top(RAND_MAX);
    EXPECT_EQ(Tools::getRandomInt(5), 4);
    // The highest raw number rolls 99, so 98 fails where 99 passes.
    EXPECT_FALSE(Tools::isHappened(98));
}

TEST(ToolsTest, IsHappenedIsAPercentRollWithOneExtra)
{
    // r runs over 0 … 99; p = 80 passes for r ≤ 80: 81 of 100.
    int passes = 0;
    for (int r = 0; r < 100; ++r) {
        // Aims at the middle of each hundredth so that rounding cannot tip it into the next: r =
        // 80 gives 1728724337, which is 80.5 percent of 2^31.
        FixedRandom fixed(static_cast<int>(std::ceil((r + 0.5) / 100.0 * 2147483648.0)));
        passes += Tools::isHappened(80) ? 1 : 0;
    }
    EXPECT_EQ(passes, 81);
}

TEST(ToolsTest, SeededRandIsUsedByDefault)
{
    // The same seed must repeat the same number, which holds while no fixed source is set.
    std::srand(7);
    int a = Tools::getRandomInt(1000000);
    std::srand(7);
    EXPECT_EQ(Tools::getRandomInt(1000000), a);
}

TEST(ToolsTest, GetRad)
{
    EXPECT_NEAR(Tools::getRad({0, 0}, {1, 0}), 0.0, 1e-6);
    EXPECT_NEAR(Tools::getRad({0, 0}, {0, 1}), M_PI / 2, 1e-6);
    EXPECT_NEAR(Tools::getRad({0, 0}, {0, -1}), -M_PI / 2, 1e-6);
    // Straight left gives plus pi, not minus pi.
    EXPECT_NEAR(Tools::getRad({0, 0}, {-1, 0}), M_PI, 1e-6);
    // Two equal points have no direction; the result is defined as 0.
    EXPECT_EQ(Tools::getRad({3, 3}, {3, 3}), 0.0);
}

TEST(DateTest, DayNumbers)
{
    // Day 0 is 1 January of year 1.
    EXPECT_EQ(uiTools::GetAbsDays(date(1, 1, 1)), 0);
    EXPECT_EQ(uiTools::GetAbsDays(date(2024, 3, 1)), uiTools::GetAbsDays(date(2024, 2, 29)) + 1);
    EXPECT_EQ(uiTools::GetAbsDays(date(2023, 3, 1)), uiTools::GetAbsDays(date(2023, 2, 28)) + 1);
    EXPECT_EQ(uiTools::GetAbsDays(date(2024, 1, 1)), uiTools::GetAbsDays(date(2023, 12, 31)) + 1);
    EXPECT_EQ(uiTools::GetAbsDays(date(2001, 1, 1)) - uiTools::GetAbsDays(date(2000, 1, 1)), 366); // 400 rule
    EXPECT_EQ(uiTools::GetAbsDays(date(1901, 1, 1)) - uiTools::GetAbsDays(date(1900, 1, 1)), 365); // 100 rule
    // Consecutive days of a whole leap year differ by one.
    MyDate d = date(2024, 1, 1);
    int prev = uiTools::GetAbsDays(d);
    const int len[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        for (int day = (m == 1 ? 2 : 1); day <= len[m - 1]; ++day) {
            // January starts at day 2 in this loop because prev already holds the first.
            int n = uiTools::GetAbsDays(date(2024, m, day));
            ASSERT_EQ(n, prev + 1) << m << "/" << day;
            prev = n;
        }
}

TEST(DateTest, SecondsOfDay)
{
    EXPECT_EQ(uiTools::GetAbsSecs(date(2024, 1, 1, 23, 59, 59)), 86399);
    EXPECT_EQ(uiTools::GetAbsSecs(date(2024, 1, 1, 0, 0, 0)), 0);
}
