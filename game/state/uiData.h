#pragma once
// The process-wide game state. Almost everything is a static member that
// screens read and write directly; the lazily created singleton holds the
// price tables of "data/fish_data.json" and the round's catch list.
//
// First getInstance(): creation values (initDataInfo), fish table
// (loadFishData), save file (uiRms::readRMS), time bookkeeping
// (uiDataTime::initAfterReadRms). Main thread only, except the three atomic
// counters the clock thread ticks.
#include "game/state/FishData.h"

#include <atomic>
#include <string>
#include <vector>

// One collection slot; fishID −1 is empty and ends the list.
struct FishInfoSlot {
    int fishID = 0;
    int level = 0;
};

class uiData {
  public:
    static constexpr int kFishBoxSlots = 100;
    static constexpr int kRoleCount = 10;
    static constexpr int kShipCount = 10;
    static constexpr int kLifeCap = 30;
    static constexpr int kLifeTimerPeriod = 1800;
    // A new player's line level and hook count: the least a round can use.
    static constexpr int kNewPlayerLine = 3;
    static constexpr int kNewPlayerHooks = 3;

    static uiData* getInstance();

    // --- screen metrics (written by launch) -----------------------------
    static int mobile_Screen_Width;
    static int mobile_Screen_Height;
    static bool mobile_NeedUpUI;
    static int mobileOffY;
    static bool mobile_NeedRightUI;
    static int mobileOffX;

    // --- audio switches --------------------------------------------------
    static bool isMusicRms;
    static bool isSoundRms;

    // --- currencies, lives, line, hook, aquarium -------------------------
    static int curCoin;
    static int curZuan;
    static int fishLifeNum;
    static std::atomic<int> fishLifeTime; // ticked by the clock thread
    static int fishLineM;
    static int fishHookNum;
    static int curAquariaCoin;

    // --- collection, roles, ships ---------------------------------------
    static FishInfoSlot fishInfoBox[kFishBoxSlots];
    static int fishRoleID;
    static int fishShipID;
    static int fishInfoRoles[kRoleCount];
    static int fishInfoShips[kShipCount];

    // --- progress and prompt flags --------------------------------------
    static int fishTeachIndex;
    static int teachIndex;
    static bool isHaveNewFish;
    static bool isHavaNewInfo;
    static int privacyShowCount;
    static bool firstRate;
    static int winCountCurDay;

    // --- day stamp --------------------------------------------------------
    static int lastAllDays;
    static int lastSecs;

    // --- lifecycle counters ---------------------------------------------
    static std::atomic<int> timeBackGround; // ticked by the clock thread
    static bool IsEnterBackground;
    static std::atomic<int> onLineSecond; // ticked by the clock thread

    // --- fields kept only for the save layout ----------------------------
    static int highScore;
    static int loginDays;
    static int firstAllDays;
    static int onLineReceivedCount;
    static int playerID;
    static int vipLevel;
    static int vipLastAllDays;
    static int vipDayShowCount;
    static int showTopPromptCount;
    static int curModeID;
    static int scoreTop[31];
    static int highScoreModes[5];
    static bool ishasCommitPlayerName;
    static std::string PlayerName;

    // --- sea map -----------------------------------------------------------
    static int ThemeID;

    // --- tables of the singleton ------------------------------------------
    // Entry n: price of the line upgrade from level n, of the hook upgrade
    // from n hooks, coins of the new-fish screen for fish id n.
    std::vector<int> lineUpgradeCost;
    std::vector<int> hookUpgradeCost;
    std::vector<int> newFishCoin;
    std::vector<int> fishValue4;      // kept, not consulted
    std::vector<int> fishValue5;      // kept, not consulted
    std::vector<FishData> caughtFish; // this round's catch, in order

    // Writes the creation values (new player before the save is read).
    void initDataInfo();
    // Reads "data/fish_data.json" into the tables; false (and tables empty
    // or cut at the first bad row) on any failure, with one log line.
    static constexpr const char* kFishDataFile = "data/fish_data.json";
    bool loadFishData();
    // The same from a document already in memory (used by loadFishData).
    bool parseFishData(const char* text, size_t size);

    // Guarded price lookups: true and the entry in out when index lies inside
    // the table, false otherwise (no upgrade / no reward to offer).
    bool getLineUpgradeCost(int level, int& out) const;
    bool getHookUpgradeCost(int hooks, int& out) const;
    bool getNewFishCoin(int fishId, int& out) const;

    // --- currencies: a change that would go below 0 is refused (false);
    // gains saturate at the 32-bit maximum.
    static int getCoins() { return curCoin; }
    static bool addCoins(int delta);
    static int getZuans() { return curZuan; }
    static bool addZuans(int delta);
    // Lives and the aquarium pool: saturating additions (no cap at 30).
    static void addLives(int delta);
    static void addAquariaCoin(int delta);
    // a + b and a × b clamped to the int range: every gain of coins,
    // diamonds, lives or the pool and every multiplied payout goes through
    // these (or the add* helpers above, built on them).
    static int saturatingAdd(int a, int b);
    static int saturatingMul(int a, int b);

    // Day stamp of now: lastAllDays and lastSecs.
    static void SaveTimer();
    // Number label text: "%d" below 10000, else n / 1000 and "/".
    static std::string getDataNumK(int n);

    // --- collection (scans stop at the first empty slot) ------------------
    static int getFishLevel(int id);     // 1 for unknown ids and levels 0, 1
    static bool checkFishIsLock(int id); // true while the fish is unknown
    static void UnLockFishBox(int id);   // {id, 1} into the first empty slot
    static int getFishOpenNum();

    // Puts every static member (and uiDataTime's) back to its program-load
    // value and drops the singleton, so the next getInstance creates it
    // again as a fresh process would (tests, fuzzers, benchmarks).
    static void resetToLoadValues();

  private:
    uiData() = default;
};
