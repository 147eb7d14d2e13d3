#pragma once
// The command line of hookly-sim (everything but the internal "session").
#include "tools/sim/Study.h"

#include <string>

struct SimOptions {
    StudyOptions study;
    bool plot = true;
    std::string plotScript;
    std::string python = "python3";
    bool bench = false;
};

enum class SimParse { Run, Help, Error };
SimParse parseSimOptions(int argc, char** argv, SimOptions& out, std::string& error);
const char* simUsage();
// Parses, runs the study (or the benchmark), draws the plots; exit code.
int runSimCommand(int argc, char** argv);
