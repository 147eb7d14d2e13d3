#pragma once
// One row of a run's CSV: the state after one round, once its result and
// popups are collected.
#include <string>

struct RoundRow {
    unsigned seed = 0;
    std::string policy;
    int session = 0;
    long round = 0;       // 1-based, over the whole run
    long simSeconds = 0;  // virtual clock since the run's start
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

    static const char* csvHeader();
    std::string toCsv() const;
    // Parses a line written by toCsv; false when it is not one.
    static bool fromCsv(const std::string& line, RoundRow& out);
};
