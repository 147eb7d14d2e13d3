/*
 * Takes the program from its arguments to its exit code. A bad option or log level returns 2
 * before the runtime exists, while help and version print and return 0.
 */
#include "desktop/ProgramMain.h"

#include "desktop/DesktopRuntime.h"
#include "desktop/LogSetup.h"
#include "desktop/Options.h"
#include "engine/base/Application.h"

#include <cstdio>

int runProgram(int argc, char** argv, const std::function<std::unique_ptr<eng::Application>()>& makeApp)
{
    Options opt;
    std::string error;
    switch (parseOptions(argc, argv, opt, error)) {
    case ParseResult::Help:
        std::fputs(usageText(), stdout);
        return 0;
    case ParseResult::Error:
        std::fputs(tryHelp(error).c_str(), stderr);
        return 2;
    case ParseResult::Version:
        std::printf("hookly %s\n", HOOKLY_VERSION);
        return 0;
    case ParseResult::Run:
        break;
    }
    if (!applyLogLevel(opt.logLevel, error)) {
        std::fprintf(stderr, "hookly: %s\n", error.c_str());
        return 2;
    }
    routeBackendLogs();
    DesktopRuntime runtime(opt);
    // A non-zero result becomes the exit code, and the application is not made.
    if (int code = runtime.prepare()) return code;
    // Declared after the runtime, so it is destroyed first, while the runtime still exists.
    std::unique_ptr<eng::Application> app = makeApp();
    int code = runtime.run(*app);
    std::fflush(stdout);
    return code;
}
