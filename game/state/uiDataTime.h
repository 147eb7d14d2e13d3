#pragma once
// Login and online-time bookkeeping kept in the save file's time block, and
// the body of the one-second clock tick. Static members; the four ticking
// counters are atomic because the clock thread changes them.
#include <atomic>
#include <cstdio>

class uiDataTime {
  public:
    static uiDataTime* getInstance();

    static int firstLoginAllDays;
    static int installDays;
    static int lastLoginAllDays;
    static int intervalLoginDays;
    static int curdayLoginCount;
    static int curdayWinCount;
    static int curdayFailCount;
    static int curdayShowRateCount;
    static int rateShowAllCount;
    static int loginDays7;
    static int loginDays28;
    static int last7AllDays;
    static int last28AllDays;
    static int lastOnlineSecs;
    static std::atomic<int> onLineSecond;    // 0 … 3600
    static std::atomic<int> onLineAccSecond; // 0 … 86400
    static std::atomic<int> onLineDragonSecond;
    static std::atomic<int> onPlaySecond;

    // After the save was read: login days, then the online counters are
    // shortened by the seconds since lastOnlineSecs.
    static void initAfterReadRms();
    static void recordFirstLoginTimeData();
    // Once per second from the clock thread: the four counters above.
    static void updataTimeSecond();
    // lastOnlineSecs := seconds-of-day now.
    static void recordTimeData();

    // The whole once-per-second work of the clock thread: uiData's
    // onLineSecond, fishLifeTime and timeBackGround, then updataTimeSecond.
    // The real thread and any virtual clock call exactly this.
    static void clockSecond();

    // The 15 int32 of the save's time block at the stream's position.
    // Reading leaves 0 in every field beyond the end of the stream.
    static void readRMS(FILE* stream);
    static bool writeRMS(FILE* stream);

    // Program-load values.
    static void resetToLoadValues();

    // "0 when below 2, else minus 1" as one atomic read-modify-write.
    static void countDown(std::atomic<int>& counter);
};
