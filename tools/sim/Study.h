#pragma once
// A study: every policy × seed run of one or two price tables, each run a
// chain of play sessions over the simulated days. Every session is a child
// process of its own (the game keeps process-wide state), at most `jobs` at
// once; a run's sessions follow one another on its save directory, so the
// offline refill and the day change happen as for a player who closes the
// game between sessions.
#include "tools/sim/Policy.h"

#include <string>
#include <vector>

struct StudyVariant {
    std::string label;     // folder and legend name
    std::string tableFile; // empty: the price table of the built resources
};

struct StudyOptions {
    std::string selfExe;
    std::string resDir;
    std::string outDir;
    std::vector<Policy> policies;
    std::vector<StudyVariant> variants;
    int seeds = 20;
    unsigned firstSeed = 1;
    int days = 7;
    int jobs = 1;
    bool progress = true;
};

struct StudyResult {
    long runs = 0;
    long failedRuns = 0;
    long sessions = 0;
    long rounds = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0; // user + system time of every session process
    std::vector<std::string> failures;
};

// One session of a run's schedule.
struct SessionSlot {
    time_t start;
    int minutes;
};
// Session starts for `days` days from `runStart`: the policy's sessions
// spread over 08:00–22:00 with a seeded jitter.
std::vector<SessionSlot> sessionSchedule(const Policy& policy, int days, time_t runStart, unsigned seed);

// Runs the study, writes the CSVs and study.txt under outDir.
StudyResult runStudy(const StudyOptions& options);
