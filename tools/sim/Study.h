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
    std::string tableText; // when not empty: the table to play, written into the variant's folder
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
    // Sessions leave out the work only drawing reads (eng::NeverDrawn).
    bool skipUnseen = true;
    std::string commandLine; // recorded in study.txt
    std::string reference;   // label of the variant the others are compared with; empty: none
};

struct StudyResult {
    long runs = 0;
    long failedRuns = 0;
    long sessions = 0;
    long rounds = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;    // user + system time of every session process
    double playSeconds = 0;   // simulated play time of every finished session
    bool interrupted = false; // SIGINT or SIGTERM: the CSVs end early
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

// Makes `dir` an empty folder for a new study: creates it, or empties one
// that holds an earlier study (it has a study.txt); refuses anything else.
bool claimOutputFolder(const std::string& dir, std::string& error);

// The game's seed for a session of a run: distinct streams for every run
// and session (a hash, not seed × 1000 + session, which overlap).
unsigned sessionGameSeed(unsigned runSeed, size_t session);

// Runs the study, writes the CSVs and study.txt under outDir (which
// claimOutputFolder prepared). study.txt says "state running" from the
// start and "state complete" or "state interrupted" at the end. SIGINT and
// SIGTERM stop the sessions under way; the study waits for every one.
StudyResult runStudy(const StudyOptions& options);
