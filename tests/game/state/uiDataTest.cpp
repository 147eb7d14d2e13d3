/*
 * Covers the rules uiData keeps for the player's values: the start values of a new player,
 * balances that neither go negative nor wrap, the fish collection, short number labels, price
 * lookups and the day stamp. The tests set the public statics directly, call one method and
 * compare the statics or the returned value. They need the clean state of StateTestEnv, since the
 * statics would otherwise carry over from one test to the next.
 */
#include "StateTestEnv.h"

#include <climits>

using uiDataTest = StateTestEnv;

TEST_F(uiDataTest, NewPlayerStartsWithCreationValues)
{
    // Neither a save nor a price table exists here, so both load paths log a miss and the start
    // values remain.
    uiData::getInstance();
    EXPECT_TRUE(logged("file isNULL"));
    EXPECT_TRUE(logged("json file is not find [data/fish_data.json]"));
    EXPECT_EQ(uiData::curCoin, 1000);
    EXPECT_EQ(uiData::curZuan, 100);
    EXPECT_EQ(uiData::fishLifeNum, 30);
    EXPECT_EQ(uiData::fishLifeTime.load(), 1800);
    EXPECT_EQ(uiData::fishLineM, 3);
    EXPECT_EQ(uiData::fishHookNum, 3);
    EXPECT_EQ(uiData::curAquariaCoin, 1000);
    EXPECT_EQ(uiData::fishRoleID, 0);
    EXPECT_EQ(uiData::fishShipID, 0);
    EXPECT_EQ(uiData::fishTeachIndex, 0);
    // The first two roles and the first two ships are owned from the start.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(uiData::fishInfoRoles[i], i < 2 ? 1 : 0);
        EXPECT_EQ(uiData::fishInfoShips[i], i < 2 ? 1 : 0);
    }
    EXPECT_EQ(uiData::getFishOpenNum(), 0);
    EXPECT_TRUE(uiData::getInstance()->lineUpgradeCost.empty());
    // The first start stamps the login day.
    EXPECT_GT(uiDataTime::firstLoginAllDays, 0);
}

TEST_F(uiDataTest, AddCoinsRefusesToGoNegativeAndSaturates)
{
    // A refused change leaves the balance alone (40 - 50 stays 40), reaching exactly 0 is allowed,
    // and a sum above INT_MAX stops there.
    struct Case {
        int start, delta;
        bool ok;
        int after;
    } cases[] = {
        {40, -50, false, 40},
        {40, -40, true, 0},
        {40, 60, true, 100},
        {INT_MAX - 5, 100, true, INT_MAX},
        {INT_MAX, INT_MAX, true, INT_MAX},
        {0, INT_MIN, false, 0},
    };
    for (const auto& c : cases) {
        uiData::curCoin = c.start;
        EXPECT_EQ(uiData::addCoins(c.delta), c.ok) << c.start << " + " << c.delta;
        EXPECT_EQ(uiData::getCoins(), c.after) << c.start << " + " << c.delta;
        // The second currency has to follow the same table.
        uiData::curZuan = c.start;
        EXPECT_EQ(uiData::addZuans(c.delta), c.ok);
        EXPECT_EQ(uiData::getZuans(), c.after);
    }
    uiData::fishLifeNum = INT_MAX - 3;
    uiData::addLives(10);
    EXPECT_EQ(uiData::fishLifeNum, INT_MAX);
    uiData::curAquariaCoin = INT_MAX - 1;
    uiData::addAquariaCoin(1000);
    EXPECT_EQ(uiData::curAquariaCoin, INT_MAX);
}

TEST_F(uiDataTest, PayoutsMultiplyWithoutWrapping)
{
    // -2 x 1073741825 is -2147483650, two below INT_MIN, so it must stop at INT_MIN instead of
    // wrapping to a positive payout.
    struct Case {
        int a, b, product;
    } cases[] = {
        {91, 50, 4550}, {53, 100, 5300}, {2147483647, 2, INT_MAX}, {300000, 300000, INT_MAX}, {-2, 1073741825, INT_MIN},
        {-3, 7, -21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uiData::saturatingMul(c.a, c.b), c.product) << c.a << " x " << c.b;
}

TEST_F(uiDataTest, CollectionSlots)
{
    uiData::getInstance()->initDataInfo();
    EXPECT_EQ(uiData::getFishOpenNum(), 0);
    EXPECT_TRUE(uiData::checkFishIsLock(5));
    // A fish that is still locked reports level 1, not 0.
    EXPECT_EQ(uiData::getFishLevel(5), 1);

    uiData::UnLockFishBox(7);
    EXPECT_FALSE(uiData::checkFishIsLock(7));
    EXPECT_EQ(uiData::getFishLevel(7), 1);
    EXPECT_EQ(uiData::getFishOpenNum(), 1);
    uiData::fishInfoBox[0].level = 4;
    EXPECT_EQ(uiData::getFishLevel(7), 4);
    // A stored level of 0 is read as 1 too, so callers do not see a level below 1 here.
    uiData::fishInfoBox[0].level = 0;
    EXPECT_EQ(uiData::getFishLevel(7), 1);

    // A fish behind an empty slot is not part of the list.
    uiData::fishInfoBox[5] = {9, 3};
    EXPECT_TRUE(uiData::checkFishIsLock(9));
    // Emptied again, or the filling below would not put consecutive ids into slots 1 to 99.
    uiData::fishInfoBox[5] = {-1, 0};

    for (int id = 100; uiData::getFishOpenNum() < 100; ++id)
        uiData::UnLockFishBox(id);
    // Slot 0 holds fish 7 and slot 1 gets id 100, so slot i holds 99 + i and the last one 198.
    EXPECT_EQ(uiData::fishInfoBox[99].fishID, 198);
    // With all 100 slots taken a further unlock is dropped without touching the list.
    uiData::UnLockFishBox(500);
    EXPECT_EQ(uiData::getFishOpenNum(), 100);
    EXPECT_TRUE(uiData::checkFishIsLock(500));
}

TEST_F(uiDataTest, NumberLabels)
{
    // Up to 9999 the number is written out; from 10000 on it is divided by 1000, rounded down and
    // followed by a slash.
    EXPECT_EQ(uiData::getDataNumK(9999), "9999");
    EXPECT_EQ(uiData::getDataNumK(10000), "10/");
    EXPECT_EQ(uiData::getDataNumK(10999), "10/");
    EXPECT_EQ(uiData::getDataNumK(-5), "-5");
    EXPECT_EQ(uiData::getDataNumK(INT_MAX), "2147483/");
}

TEST_F(uiDataTest, PriceLookupsStayInsideTheTables)
{
    uiData* d = uiData::getInstance();
    // A marker value: a lookup that fails must leave the output as it was.
    int out = -7;
    EXPECT_FALSE(d->getLineUpgradeCost(3, out));
    EXPECT_EQ(out, -7);
    d->lineUpgradeCost = {100, 150};
    d->hookUpgradeCost = {200};
    d->newFishCoin = {300, 350, 400};
    EXPECT_TRUE(d->getLineUpgradeCost(1, out));
    EXPECT_EQ(out, 150);
    // The index counts from 0, so 2 is the first one past a table of two prices.
    EXPECT_FALSE(d->getLineUpgradeCost(2, out));
    EXPECT_FALSE(d->getLineUpgradeCost(-1, out));
    EXPECT_FALSE(d->getHookUpgradeCost(1, out));
    EXPECT_TRUE(d->getNewFishCoin(2, out));
    EXPECT_EQ(out, 400);
    EXPECT_FALSE(d->getNewFishCoin(INT_MIN, out));
}

TEST_F(uiDataTest, SaveTimerStampsDayAndSecond)
{
    setLocalTime(2024, 1, 1, 0, 0, 30);
    uiData::SaveTimer();
    EXPECT_EQ(uiData::lastSecs, 30);
    int jan1 = uiData::lastAllDays;
    setLocalTime(2023, 12, 31, 23, 59, 59);
    uiData::SaveTimer();
    // Crossing the year must still give neighbouring day numbers.
    EXPECT_EQ(uiData::lastAllDays, jan1 - 1);
    // 23 * 3600 + 59 * 60 + 59 = 86399, the last second of a day.
    EXPECT_EQ(uiData::lastSecs, 86399);
}
