#pragma once
// One row of a run's CSV: the state after one round, once its result and
// popups are answered and the coins they pay have landed; and what came in
// and went out since the row before. The columns, their units and meaning
// are listed in tools/sim/README.md ("CSV columns").
#include <string>

struct RoundRow {
    unsigned seed = 0;
    std::string policy;
    int session = 0;
    long round = 0;       // 1-based, over the whole run
    long simSeconds = 0;  // virtual clock since the run's first start
    int day = 0;          // calendar day of the player's clock, 1 = the day of the first start
    long playSeconds = 0; // time spent in sessions so far
    long long coins = 0;
    int line = 0;
    int hooks = 0;
    int collection = 0;
    int seaMap = 0; // highest open sea map
    int theme = 0;  // sea map chosen
    int lives = 0;
    long long aquariumPool = 0;
    long videos = 0; // videos watched so far
    int roundScore = 0;
    std::string endReason; // full, bitten, surface
    int catches = 0;       // objects hooked this round (lost again when bitten)
    // Coins since the row before, by source, and spent on upgrades.
    long long incomeCatch = 0, incomeNewFish = 0, incomeAquarium = 0, incomeVideo = 0, incomeOther = 0;
    long long spentLine = 0, spentHook = 0;
    std::string videoIds; // reward ids of the videos since the row before, '+'-joined

    static const char* csvHeader();
    std::string toCsv() const;
    // Parses a line written by toCsv; false when it is not one.
    static bool fromCsv(const std::string& line, RoundRow& out);
};
