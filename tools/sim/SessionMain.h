#pragma once
// One play session in this process: the real game on the headless desktop
// runtime with the virtual clock, played by a SimBot. Prints "start …",
// "round N" and "end …" lines on stdout for the study runner.
#include "tools/sim/SimBot.h"

#include <string>

struct SessionArgs {
    SessionConfig config;
    std::string resDir;
    std::string saveDir;
    std::string tableDir; // a folder holding data/fish_data.json; empty: the built one
    unsigned gameSeed = 0;
    bool skipUnseen = true; // eng::NeverDrawn for the session
};

// Parses the arguments after "session"; false with a message in `error`.
bool parseSessionArgs(int argc, char** argv, SessionArgs& out, std::string& error);
// Exit code: 0, 1 (could not start), SimBot::kStuck, SimBot::kInterrupted.
int runSession(const SessionArgs& args);
// "YYYY-MM-DD HH:MM:SS" of t in UTC (the simulator runs with TZ=UTC).
std::string formatClock(time_t t);
