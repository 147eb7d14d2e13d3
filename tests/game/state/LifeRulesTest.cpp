/*
 * Tests how lives come back, using a wall clock that the tests set. SaveTimer stamps the day and
 * second, and startupRefill compares that stamp with the current time. While the game runs,
 * clockSecond lowers the countdown, timedRefill pays once it reaches zero, and livesDisplay
 * formats the result. All of them share static fields of uiData and uiDataTime, so each test sets
 * the values it depends on. The last test covers the login day counters, which follow the same
 * clock.
 */
#include "game/state/LifeRules.h"

#include "StateTestEnv.h"
#include "game/state/uiRms.h"

#include <climits>

using LifeRulesTest = StateTestEnv;

// With no earlier stamp there is no absence to measure, so the call returns false, leaves the 12
// lives alone and creates no save.
TEST_F(LifeRulesTest, FirstStartAppliesNothingAndWritesNothing)
{
    uiData::getInstance();
    uiData::fishLifeNum = 12;
    EXPECT_FALSE(LifeRules::startupRefill());
    EXPECT_EQ(uiData::fishLifeNum, 12);
    EXPECT_FALSE(std::filesystem::exists(savePath()));
}

// Under 30 s the absence only comes off the timer, down to zero: 100 - 10 = 90, but 20 - 29 gives
// 0. From 30 s on the same day, lives rise to 30 and the timer restarts at 1800. A clock set back
// restarts the timer only. On a later day lives rise to 30 but are never lowered, so 31 stays, and
// the timer is kept.
TEST_F(LifeRulesTest, StartupRefill)
{
    struct Case {
        const char* what;
        // One day and -3600 s is 11:00 the next morning, only 23 hours later: the calendar date
        // decides, not 24 full hours.
        int daysLater, secsLater;
        int lives, timer;
        int livesAfter, timerAfter;
        bool stampMoves;
    } cases[] = {
        {"10 s later", 0, 10, 20, 100, 20, 90, false},
        {"29 s later", 0, 29, 12, 20, 12, 0, false},
        {"30 s later", 0, 30, 12, 500, 30, 1800, true},
        {"5 min later", 0, 300, 12, 900, 30, 1800, true},
        {"clock set back", 0, -600, 12, 1500, 12, 1800, false},
        {"next day, 31 lives", 1, -3600, 31, 700, 31, 700, true},
        {"next day, 5 lives", 1, -3600, 5, 700, 30, 700, true},
        {"a year later", 365, 0, 0, 10, 30, 10, true},
    };
    for (const auto& c : cases) {
        uiData::resetToLoadValues();
        setLocalTime(2024, 2, 28, 12, 0, 0);
        uiData::getInstance();
        // The stamp is taken at noon, before lives and timer are set, and is the starting point of
        // the absence.
        uiData::SaveTimer();
        int stampDay = uiData::lastAllDays, stampSecs = uiData::lastSecs;
        uiData::fishLifeNum = c.lives;
        uiData::fishLifeTime = c.timer;
        std::tm tm{};
        tm.tm_year = 124;
        tm.tm_mon = 1;
        // mktime normalises values out of range, so day 29, day 393 or second -3600 need no
        // special handling. tm_isdst = -1 lets it work out daylight saving itself.
        tm.tm_mday = 28 + c.daysLater;
        tm.tm_hour = 12;
        tm.tm_sec = c.secsLater;
        tm.tm_isdst = -1;
        time_t later = std::mktime(&tm);
        WallClock::set([later] { return later; });

        // The old save is removed so that the size check at the end proves startupRefill wrote a
        // full one.
        std::filesystem::remove(savePath());
        EXPECT_TRUE(LifeRules::startupRefill()) << c.what;
        EXPECT_EQ(uiData::fishLifeNum, c.livesAfter) << c.what;
        EXPECT_EQ(uiData::fishLifeTime.load(), c.timerAfter) << c.what;
        bool moved = uiData::lastAllDays != stampDay || uiData::lastSecs != stampSecs;
        EXPECT_EQ(moved, c.stampMoves) << c.what;
        EXPECT_EQ(saveBytes().size(), 1842u) << c.what;
    }
}

TEST_F(LifeRulesTest, TimerRunsOutAfterShortAbsenceThenTimedRefill)
{
    uiData::getInstance();
    uiData::SaveTimer();
    uiData::fishLifeNum = 12;
    uiData::fishLifeTime = 20;
    setLocalTime(2024, 3, 1, 12, 0, 29);
    LifeRules::startupRefill();
    EXPECT_EQ(uiData::fishLifeTime.load(), 0);
    // The timer stands at zero, so ten lives are added and it restarts at 1800. That restart is
    // why the second call refuses.
    EXPECT_TRUE(LifeRules::timedRefill());
    EXPECT_EQ(uiData::fishLifeNum, 22);
    EXPECT_EQ(uiData::fishLifeTime.load(), 1800);
    EXPECT_FALSE(LifeRules::timedRefill());
    EXPECT_EQ(uiData::fishLifeNum, 22);
}

TEST_F(LifeRulesTest, TimedRefillIsNotCappedAndDisplayHidesTheTimer)
{
    uiData::fishLifeNum = 29;
    uiData::fishLifeTime = 0;
    EXPECT_TRUE(LifeRules::timedRefill());
    LifeRules::LivesView v;
    LifeRules::livesDisplay(v);
    EXPECT_EQ(uiData::fishLifeNum, 39);
    EXPECT_STREQ(v.lives, "39/30");
    EXPECT_FALSE(v.timerVisible);
    EXPECT_EQ(uiData::fishLifeTime.load(), 1800);

    uiData::fishLifeNum = 30;
    uiData::fishLifeTime = 5;
    // livesDisplay also changes state: at 30 lives or more it hides the timer and sets it back to
    // 1800, here from 5. Below 30 it leaves the timer alone, and 125 s reads as 02/05.
    LifeRules::livesDisplay(v);
    EXPECT_FALSE(v.timerVisible);
    EXPECT_EQ(uiData::fishLifeTime.load(), 1800);
    EXPECT_STREQ(v.timer, "30/00");

    uiData::fishLifeNum = 3;
    uiData::fishLifeTime = 125;
    LifeRules::livesDisplay(v);
    EXPECT_TRUE(v.timerVisible);
    EXPECT_STREQ(v.lives, "3/30");
    EXPECT_STREQ(v.timer, "02/05");
    EXPECT_EQ(uiData::fishLifeTime.load(), 125);
}

// Three ticks against countdowns of 0 to 3 show that they stop at zero, while timeBackGround and
// onPlaySecond count up. uiData and uiDataTime each have their own onLineSecond.
TEST_F(LifeRulesTest, ClockSecondCountsDownToZero)
{
    uiData::fishLifeTime = 2;
    uiData::onLineSecond = 1;
    uiData::timeBackGround = 0;
    uiDataTime::onLineSecond = 3;
    uiDataTime::onLineAccSecond = 0;
    uiDataTime::onLineDragonSecond = 2;
    uiDataTime::onPlaySecond = 0;
    for (int i = 0; i < 3; ++i)
        uiDataTime::clockSecond();
    EXPECT_EQ(uiData::fishLifeTime.load(), 0);
    EXPECT_EQ(uiData::onLineSecond.load(), 0);
    EXPECT_EQ(uiData::timeBackGround.load(), 3);
    EXPECT_EQ(uiDataTime::onLineSecond.load(), 0);
    EXPECT_EQ(uiDataTime::onLineAccSecond.load(), 0);
    EXPECT_EQ(uiDataTime::onLineDragonSecond.load(), 0);
    EXPECT_EQ(uiDataTime::onPlaySecond.load(), 3);
}

TEST_F(LifeRulesTest, LoginBookkeeping)
{
    setLocalTime(2024, 3, 1, 10, 0, 0);
    uiDataTime::recordFirstLoginTimeData();
    int first = uiDataTime::firstLoginAllDays;
    EXPECT_EQ(uiDataTime::lastLoginAllDays, first);
    EXPECT_EQ(uiDataTime::lastOnlineSecs, 36000);

    uiDataTime::recordFirstLoginTimeData(); // same day
    // The first login of a day counts as 0, so a second one gives 1. A new day sets both daily
    // counters back to 0.
    EXPECT_EQ(uiDataTime::curdayLoginCount, 1);

    uiDataTime::curdayWinCount = 4;
    setLocalTime(2024, 3, 4, 10, 0, 0);
    uiDataTime::recordFirstLoginTimeData();
    EXPECT_EQ(uiDataTime::installDays, 3);
    EXPECT_EQ(uiDataTime::intervalLoginDays, 3);
    EXPECT_EQ(uiDataTime::curdayLoginCount, 0);
    EXPECT_EQ(uiDataTime::curdayWinCount, 0);

    // Stamps of a damaged save far in the past saturate (found by the fuzzer).
    uiDataTime::firstLoginAllDays = INT_MIN + 1;
    // INT_MAX - 2147418113 is 65534, so a day number above that makes the difference overflow.
    uiDataTime::lastLoginAllDays = -2147418113;
    setLocalTime(2024, 3, 5, 10, 0, 0);
    uiDataTime::recordFirstLoginTimeData();
    EXPECT_EQ(uiDataTime::installDays, INT_MAX);
    EXPECT_EQ(uiDataTime::intervalLoginDays, INT_MAX);
    setLocalTime(2024, 3, 4, 10, 0, 0);

    // Online counters lose the seconds since the last stamp, within bounds.
    uiDataTime::lastOnlineSecs = 36000 - 100;
    // The stamp is 100 s old: 3000 becomes 2900, and 50 stops at 0 instead of going to -50.
    uiDataTime::onLineSecond = 3000;
    uiDataTime::onLineAccSecond = 50;
    uiDataTime::initAfterReadRms();
    EXPECT_EQ(uiDataTime::onLineSecond.load(), 2900);
    EXPECT_EQ(uiDataTime::onLineAccSecond.load(), 0);
}
