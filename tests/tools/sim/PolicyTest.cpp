// Policy names and the upgrade each policy picks; the session schedule.
#include "tools/sim/Policy.h"

#include "tools/sim/Study.h"

#include <gtest/gtest.h>

namespace {

TEST(PolicyTest, NamesGiveTheirRulesAndSchedules)
{
    struct Case {
        const char* name;
        bool known;
        bool videos;
        int sessions, minutes;
    };
    const Case cases[] = {
        {"greedy", true, false, 4, 20},    {"saver", true, false, 4, 20},         {"video-lover", true, true, 4, 20},
        {"casual", true, false, 2, 10},    {"casual:3x15", true, false, 3, 15},   {"casual:0x10", false, false, 0, 0},
        {"casual:2x", false, false, 0, 0}, {"casual:24x34", true, false, 24, 34}, {"casual:24x35", false, false, 0, 0},
        {"nobody", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Policy::byName(c.name);
        ASSERT_EQ(p.has_value(), c.known);
        if (!p) continue;
        EXPECT_EQ(p->watchesVideos, c.videos);
        EXPECT_EQ(p->sessionsPerDay, c.sessions);
        EXPECT_EQ(p->sessionMinutes, c.minutes);
    }
}

TEST(PolicyTest, UpgradeChoice)
{
    using U = Policy::Upgrade;
    struct Case {
        const char* policy;
        long long coins, line, hook; // prices; −1: no further level
        U expected;
    };
    const Case cases[] = {
        {"greedy", 1000, 1300, 2000, U::None}, {"greedy", 1300, 1300, 2000, U::Line},
        {"greedy", 5000, 3000, 2000, U::Hook}, // the cheaper of the two
        {"greedy", 5000, -1, 2000, U::Hook},   {"greedy", 5000, -1, -1, U::None},
        {"saver", 2500, 3000, 2000, U::None}, // saves for the line
        {"saver", 5000, 3000, 2000, U::Line},  {"saver", 2500, -1, 2000, U::Hook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + " " + std::to_string(c.coins));
        EXPECT_EQ(Policy::byName(c.policy)->chooseUpgrade(c.coins, c.line, c.hook), c.expected);
    }
}

TEST(PolicyTest, SessionsSpreadOverTheWakingDayWithoutOverlap)
{
    const time_t start = 1767571200; // a midnight
    for (const char* name : {"greedy", "casual", "casual:6x90"}) {
        SCOPED_TRACE(name);
        Policy p = *Policy::byName(name);
        auto a = sessionSchedule(p, 3, start, 5);
        ASSERT_EQ(a.size(), static_cast<size_t>(3 * p.sessionsPerDay));
        for (size_t i = 0; i < a.size(); ++i) {
            long secOfDay = static_cast<long>((a[i].start - start) % 86400);
            EXPECT_GE(secOfDay, 8 * 3600);
            EXPECT_LE(secOfDay + a[i].minutes * 60, 22 * 3600);
            if (i > 0) {
                EXPECT_GE(a[i].start, a[i - 1].start + a[i - 1].minutes * 60 + 30) << "session " << i;
            }
        }
        auto b = sessionSchedule(p, 3, start, 5);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].start, b[i].start);
    }
}

} // namespace
