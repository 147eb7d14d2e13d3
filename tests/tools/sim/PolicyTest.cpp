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
    // The last two casual rows sit on either side of a limit: 24 sessions of 34 minutes take 816
    // of the 840 minutes between 8:00 and 22:00, the day the schedule test below checks, while 24
    // of 35 would fill all 840 and leave no room for gaps.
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
        // Rows with an unknown name stop here, so their zeros are never compared.
        if (!p) continue;
        EXPECT_EQ(p->videos.any(), c.videos);
        EXPECT_EQ(p->sessionsPerDay, c.sessions);
        EXPECT_EQ(p->sessionMinutes, c.minutes);
    }
}

TEST(PolicyTest, PartsComposeWhatToBuyWhichVideosHowAndWhen)
{
    auto p = Policy::byName("saver:videos=win@0.5+store@0.1+lives:skill=0.8:react=1.5:lives=quit:3x15");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->buying, Policy::Buying::LineFirst);
    EXPECT_EQ(p->videos.win, 0.5);
    EXPECT_EQ(p->videos.store, 0.1);
    // A video kind listed without "@" counts as 1.0, and one left out of the list, like newFish,
    // as 0.0.
    EXPECT_EQ(p->videos.lives, 1.0);
    EXPECT_EQ(p->videos.newFish, 0.0);
    EXPECT_EQ(p->skill, 0.8);
    EXPECT_EQ(p->reactSeconds, 1.5);
    EXPECT_EQ(p->outOfLives, Policy::OutOfLives::Quit);
    EXPECT_EQ(p->sessionsPerDay, 3);
    EXPECT_EQ(p->sessionMinutes, 15);
    // Parts after the name override what the name brings: video-lover has videos on by itself, and
    // "videos=none" turns them off.
    auto lover = Policy::byName("video-lover:videos=none:buy=line");
    ASSERT_TRUE(lover);
    EXPECT_FALSE(lover->videos.any());
    EXPECT_EQ(lover->buying, Policy::Buying::LineFirst);
    EXPECT_EQ(Policy::byName("greedy")->outOfLives, Policy::OutOfLives::Wait) << "waits for the timed refill";
    // One bad part rejects the whole policy, even after a known name: values out of range, unknown
    // words, an empty part after a trailing colon. A valid part does not rescue an unknown name
    // either.
    for (const char* bad : {"greedy:skill=2", "greedy:videos=tv", "greedy:", "greedy:lives=maybe", "greedy:react=0",
                            "greedy:videos=win@1.5", "greedy:buy=all", "nobody:skill=1"})
        EXPECT_FALSE(Policy::byName(bad)) << bad;
}

TEST(PolicyTest, UpgradeChoice)
{
    using U = Policy::Upgrade;
    struct Case {
        const char* policy;
        long long coins, line, hook; // prices; −1: no further level
        U expected;
    };
    // Coins equal to the price are enough, as 1300 for a line at 1300 shows. With 2500 coins the
    // saver passes over a hook at 2000 because the line at 3000 is still to come, and takes that
    // hook once the line has no further level.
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
    // Has to be a midnight, since the time of day below is the remainder of the offset from it by
    // 86400.
    const time_t start = 1767571200; // a midnight
    for (const char* name : {"greedy", "casual", "casual:6x90"}) {
        SCOPED_TRACE(name);
        Policy p = *Policy::byName(name);
        auto a = sessionSchedule(p, 3, start, 5);
        ASSERT_EQ(a.size(), static_cast<size_t>(3 * p.sessionsPerDay));
        for (size_t i = 0; i < a.size(); ++i) {
            long secOfDay = static_cast<long>((a[i].start - start) % 86400);
            EXPECT_GE(secOfDay, 8 * 3600);
            // The end of a session counts, not just its start: one of 90 minutes must begin by
            // 20:30.
            EXPECT_LE(secOfDay + a[i].minutes * 60, 22 * 3600);
            if (i > 0) {
                // At least 30 seconds lie between one session's end and the next start, also
                // across days, which proves the list is in time order too. After a 20-minute
                // session the next starts 1230 s or more after it began.
                EXPECT_GE(a[i].start, a[i - 1].start + a[i - 1].minutes * 60 + 30) << "session " << i;
            }
        }
        // The same arguments must give the same starts, so a simulated run can be repeated.
        auto b = sessionSchedule(p, 3, start, 5);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].start, b[i].start);
    }
}

} // namespace
