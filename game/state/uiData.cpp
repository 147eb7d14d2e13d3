/*
 * Holds the game's state as statics that start with program-load values. The first getInstance
 * turns them into a playable state: new-player values, tables, the save, a range check and then
 * the time data. Code that reads a static before that call sees only the load values. Currency
 * changes go through 64-bit helpers that refuse or saturate, and the collection is a list packed
 * from the front of fishInfoBox and ended by a fishID of -1.
 */
#include "game/state/uiData.h"

#include "game/state/SavedValueRanges.h"
#include "game/state/uiDataTime.h"
#include "game/state/uiRms.h"
#include "game/ui/uiTools.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>

// --- program-load values ----------------------------------------------------
int uiData::mobile_Screen_Width = 720;
int uiData::mobile_Screen_Height = 1280;
bool uiData::mobile_NeedUpUI = false;
int uiData::mobileOffY = 0;
bool uiData::mobile_NeedRightUI = false;
int uiData::mobileOffX = 0;
bool uiData::isMusicRms = true;
bool uiData::isSoundRms = true;
int uiData::curCoin = 0;
int uiData::curZuan = 0;
int uiData::fishLifeNum = 30;
std::atomic<int> uiData::fishLifeTime{1800};
int uiData::fishLineM = kNewPlayerLine;
int uiData::fishHookNum = kNewPlayerHooks;
int uiData::curAquariaCoin = 1000;
FishInfoSlot uiData::fishInfoBox[kFishBoxSlots];
int uiData::fishRoleID = 0;
int uiData::fishShipID = 0;
int uiData::fishInfoRoles[kRoleCount];
int uiData::fishInfoShips[kShipCount];
int uiData::fishTeachIndex = 0;
int uiData::teachIndex = 0;
bool uiData::isHaveNewFish = false;
bool uiData::isHavaNewInfo = false;
int uiData::privacyShowCount = 0;
bool uiData::firstRate = false;
int uiData::winCountCurDay = 0;
int uiData::lastAllDays = 0;
int uiData::lastSecs = 0;
std::atomic<int> uiData::timeBackGround{0};
bool uiData::IsEnterBackground = false;
std::atomic<int> uiData::onLineSecond{300};
int uiData::highScore = 0;
int uiData::loginDays = 0;
int uiData::firstAllDays = 0;
int uiData::onLineReceivedCount = 0;
int uiData::playerID = 0;
int uiData::vipLevel = 0;
int uiData::vipLastAllDays = 0;
int uiData::vipDayShowCount = 0;
int uiData::showTopPromptCount = 0;
int uiData::curModeID = 1;
int uiData::scoreTop[31];
int uiData::highScoreModes[5];
bool uiData::ishasCommitPlayerName = false;
std::string uiData::PlayerName;
int uiData::ThemeID = 0;

// Created on first use, so it does not depend on the order in which other files initialise their
// statics. Holding a unique_ptr lets resetToLoadValues drop the instance.
static std::unique_ptr<uiData>& instanceSlot()
{
    static std::unique_ptr<uiData> p;
    return p;
}

uiData* uiData::getInstance()
{
    auto& p = instanceSlot();
    if (!p) {
        // The slot is filled before the loading starts, so a getInstance call made during it gets
        // this object and does not start a second load.
        p.reset(new uiData());
        // The order matters: the save is read over the new-player values, the range check needs
        // the sizes of the price tables, and the time data starts from values already restored and
        // checked.
        p->initDataInfo();
        p->loadFishData();
        uiRms::readRMS();
        SavedValueRanges::bringIntoRange(p->lineUpgradeCost.size(), p->hookUpgradeCost.size());
        uiDataTime::initAfterReadRms();
    }
    return p.get();
}

void uiData::initDataInfo()
{
    curCoin = 1000;
    curZuan = 100;
    // Every slot is an end mark, so the collection is empty and UnLockFishBox finds another mark
    // behind the slot it fills.
    for (auto& s : fishInfoBox)
        s = {-1, 0};
    // Entries 0 and 1 are owned from the start.
    for (int i = 0; i < kRoleCount; ++i)
        fishInfoRoles[i] = i < 2 ? 1 : 0;
    for (int i = 0; i < kShipCount; ++i)
        fishInfoShips[i] = i < 2 ? 1 : 0;
    std::fill(std::begin(highScoreModes), std::end(highScoreModes), 0);
}

// Dropping the instance makes the next getInstance load everything again. The assignments mirror
// the initialisers at the top of the file, so a static added there needs its line here as well.
void uiData::resetToLoadValues()
{
    instanceSlot().reset();
    mobile_Screen_Width = 720;
    mobile_Screen_Height = 1280;
    mobile_NeedUpUI = false;
    mobileOffY = 0;
    mobile_NeedRightUI = false;
    mobileOffX = 0;
    isMusicRms = isSoundRms = true;
    curCoin = curZuan = 0;
    fishLifeNum = 30;
    fishLifeTime.store(1800);
    fishLineM = kNewPlayerLine;
    fishHookNum = kNewPlayerHooks;
    curAquariaCoin = 1000;
    // These are load values, not an empty collection: the end marks of -1 come from initDataInfo.
    for (auto& s : fishInfoBox)
        s = {0, 0};
    fishRoleID = fishShipID = 0;
    std::fill(std::begin(fishInfoRoles), std::end(fishInfoRoles), 0);
    std::fill(std::begin(fishInfoShips), std::end(fishInfoShips), 0);
    fishTeachIndex = teachIndex = 0;
    isHaveNewFish = isHavaNewInfo = false;
    privacyShowCount = 0;
    firstRate = false;
    winCountCurDay = 0;
    lastAllDays = lastSecs = 0;
    timeBackGround.store(0);
    IsEnterBackground = false;
    onLineSecond.store(300);
    highScore = loginDays = firstAllDays = onLineReceivedCount = playerID = 0;
    vipLevel = vipLastAllDays = vipDayShowCount = showTopPromptCount = 0;
    curModeID = 1;
    std::fill(std::begin(scoreTop), std::end(scoreTop), 0);
    std::fill(std::begin(highScoreModes), std::end(highScoreModes), 0);
    ishasCommitPlayerName = false;
    PlayerName.clear();
    ThemeID = 0;
    uiDataTime::resetToLoadValues();
    uiRms::resetSaveProblem();
}

// --- prices -------------------------------------------------------------------
static bool entryAt(const std::vector<int>& table, int index, int& out)
{
    // A table of 20 entries answers for 0 to 19. Level 20 returns false and leaves out unchanged,
    // which is how a caller learns that there is no further price.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return false;
    out = table[static_cast<size_t>(index)];
    return true;
}

bool uiData::getLineUpgradeCost(int level, int& out) const
{
    return entryAt(lineUpgradeCost, level, out);
}
bool uiData::getHookUpgradeCost(int hooks, int& out) const
{
    return entryAt(hookUpgradeCost, hooks, out);
}
bool uiData::getNewFishCoin(int fishId, int& out) const
{
    return entryAt(newFishCoin, fishId, out);
}

// --- currencies ---------------------------------------------------------------
int uiData::saturatingAdd(int a, int b)
{
    // The sum is formed in 64 bits because overflow of a signed int is undefined. INT_MAX plus 1
    // stays INT_MAX.
    return static_cast<int>(std::clamp<int64_t>(int64_t(a) + b, INT_MIN, INT_MAX));
}

int uiData::saturatingMul(int a, int b)
{
    // The product of two ints always fits in 64 bits, so only the clamp can change it.
    return static_cast<int>(std::clamp<int64_t>(int64_t(a) * b, INT_MIN, INT_MAX));
}

// A spend that would go below zero is refused as a whole: 100 with -150 returns false and stays
// 100, while 100 with -100 becomes 0. Check and payment are thus one call. Gains stop at INT_MAX.
static bool addNonNegative(int& value, int delta)
{
    int64_t sum = int64_t(value) + delta;
    if (sum < 0) return false;
    value = static_cast<int>(std::min<int64_t>(sum, INT_MAX));
    return true;
}

bool uiData::addCoins(int delta)
{
    return addNonNegative(curCoin, delta);
}
bool uiData::addZuans(int delta)
{
    return addNonNegative(curZuan, delta);
}
void uiData::addLives(int delta)
{
    // Stops only at the limits of int, so rewards can lift the lives above the cap. A caller
    // passing a negative delta has to check the stock itself.
    fishLifeNum = saturatingAdd(fishLifeNum, delta);
}
void uiData::addAquariaCoin(int delta)
{
    curAquariaCoin = saturatingAdd(curAquariaCoin, delta);
}

// --- stamps and labels --------------------------------------------------------
void uiData::SaveTimer()
{
    // Both stamps come from one reading, so midnight cannot fall between them and pair a new day
    // with the old day's seconds.
    MyDate now = uiTools::getcurrTime();
    lastAllDays = uiTools::GetAbsDays(now);
    lastSecs = uiTools::GetAbsSecs(now);
}

std::string uiData::getDataNumK(int n)
{
    char buf[16];
    // From 10000 on only whole thousands are shown and the rest is dropped: 9999 stays "9999",
    // 12999 becomes "12/".
    if (n < 10000)
        std::snprintf(buf, sizeof buf, "%d", n);
    else
        std::snprintf(buf, sizeof buf, "%d/", n / 1000);
    return buf;
}

// --- collection ---------------------------------------------------------------
static const FishInfoSlot* findSlot(int id)
{
    for (const auto& s : uiData::fishInfoBox) {
        // The first end mark stops the search, so slots behind it are never looked at.
        if (s.fishID == -1) return nullptr;
        if (s.fishID == id) return &s;
    }
    return nullptr;
}

int uiData::getFishLevel(int id)
{
    const FishInfoSlot* s = findSlot(id);
    // A locked fish and a stored level of 0 both give 1, so callers never get less.
    return s && s->level > 1 ? s->level : 1;
}

bool uiData::checkFishIsLock(int id)
{
    return findSlot(id) == nullptr;
}

void uiData::UnLockFishBox(int id)
{
    // The new fish replaces the first end mark at level 1; a full box stays as it is. Ids already
    // held are not looked for, so ask checkFishIsLock first.
    for (auto& s : fishInfoBox) {
        if (s.fishID == -1) {
            s = {id, 1};
            return;
        }
    }
}

int uiData::getFishOpenNum()
{
    int n = 0;
    // The bound is tested first, because a full box has no end mark to stop at.
    while (n < kFishBoxSlots && fishInfoBox[n].fishID != -1)
        ++n;
    return n;
}
