// hookly-sim: the balance simulator. Bots play the real game headless over
// simulated days; see tools/sim/README.md.
#include "tools/sim/SessionMain.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/Study.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv)
{
    // Every clock of the study is read and written in one zone, so a run is
    // the same on any machine.
    setenv("TZ", "UTC", 1);
    tzset();
    if (argc > 1 && std::string(argv[1]) == "session") {
        SessionArgs args;
        std::string error;
        if (!parseSessionArgs(argc - 2, argv + 2, args, error)) {
            std::fprintf(stderr, "hookly-sim session: %s\n", error.c_str());
            return 2;
        }
        return runSession(args);
    }
    return runSimCommand(argc, argv);
}
