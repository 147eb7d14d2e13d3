/*
 * Turns the arguments of one session into a SessionArgs, then plays that session in this process.
 * The parser fills the struct and refuses incomplete input, so runSession starts with its folders,
 * CSV path, policy and minutes set. runSession sets the process-wide switches, prepares the
 * runtime, launches the game and hands control to a SimBot. The bot's exit code becomes the
 * result, and a normal end adds a closing line on stdout.
 */
#include "tools/sim/SessionMain.h"

#include "desktop/DesktopRuntime.h"
#include "desktop/Options.h"
#include "engine/base/NeverDrawn.h"
#include "engine/file/FileUtils.h"
#include "game/app/GameApp.h"
#include "game/state/RecordStore.h"
#include "game/state/uiData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string formatClock(time_t t)
{
    std::tm tm{};
    // gmtime_r ignores the local time zone, so 86400 gives "1970-01-02 00:00:00" on every machine.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Arguments come in pairs of option and value; a repeated option keeps its last value. On failure,
// out may already be partly filled.
bool parseSessionArgs(int argc, char** argv, SessionArgs& out, std::string& error)
{
    SessionConfig& c = out.config;
    std::string policy;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            error = "'" + a + "' needs a value";
            return false;
        }
        std::string v = argv[++i];
        char* end = nullptr;
        long long n = std::strtoll(v.c_str(), &end, 10);
        // The whole value must be a non-negative number: "12x" stops at the x and "-1" is below
        // zero, so both fail.
        const bool num = !v.empty() && *end == '\0' && n >= 0;
        if (a == "--res")
            out.resDir = v;
        else if (a == "--save-dir")
            out.saveDir = v;
        else if (a == "--table-dir")
            out.tableDir = v;
        else if (a == "--csv")
            c.csvPath = v;
        else if (a == "--carry")
            c.carryPath = v;
        else if (a == "--policy")
            policy = v;
        else if (!num) {
            // Text options are matched above, so paths and policy names never get here. An unknown
            // option with a non-numeric value does, and is reported as a bad value.
            error = "bad value '" + v + "' for " + a;
            return false;
        } else if (a == "--game-seed")
            out.gameSeed = static_cast<unsigned>(n);
        else if (a == "--run-seed")
            c.runSeed = static_cast<unsigned>(n);
        else if (a == "--session")
            c.session = static_cast<int>(n);
        else if (a == "--round-base")
            c.roundBase = static_cast<long>(n);
        else if (a == "--video-base")
            c.videoBase = static_cast<long>(n);
        else if (a == "--play-base")
            c.playBase = static_cast<long>(n);
        else if (a == "--run-start")
            c.runStart = static_cast<time_t>(n);
        else if (a == "--start")
            c.start = static_cast<time_t>(n);
        else if (a == "--minutes")
            c.minutes = static_cast<int>(n);
        else if (a == "--skips")
            out.skipUnseen = n != 0;
        else {
            error = "unknown session option '" + a + "'";
            return false;
        }
    }
    // Looked up after the loop, so --policy may stand anywhere among the arguments.
    auto p = Policy::byName(policy);
    if (!p) {
        error = "unknown policy '" + policy + "'";
        return false;
    }
    c.policy = *p;
    c.botSeed = out.gameSeed ^ 0x9e3779b9u; // its own stream, apart from the game's
    // --table-dir and --carry stay optional: an empty path means the built price table, or no
    // carried row.
    if (out.resDir.empty() || out.saveDir.empty() || c.csvPath.empty() || c.minutes <= 0) {
        error = "a session needs --res, --save-dir, --csv and --minutes";
        return false;
    }
    return true;
}

int runSession(const SessionArgs& args)
{
    Options opt;
    opt.headless = true;
    opt.resDir = args.resDir;
    opt.saveDir = args.saveDir;
    opt.hasSeed = true;
    opt.seed = args.gameSeed;
    opt.clock = formatClock(args.config.start);
    // The simulator's saves are thrown away after the study: atomic
    // replacement is enough, a sync to disk per save only costs time.
    RecordStore::setSyncToDisk(false);
    // Nobody sees a simulated frame: the work only drawing reads is left out.
    eng::NeverDrawn::setOn(args.skipUnseen);
    DesktopRuntime runtime(opt);
    if (int code = runtime.prepare()) return code;
    // A price table of its own goes before the built resources.
    if (!args.tableDir.empty()) eng::FileUtils::getInstance()->addSearchPath(args.tableDir, true);
    GameApp app;
    if (!runtime.launch(app)) return 1;
    const uiData* data = uiData::getInstance();
    // Checked once the game has launched; an empty list ends the session before the bot plays a
    // round without upgrade prices.
    if (data->lineUpgradeCost.empty() || data->hookUpgradeCost.empty()) {
        std::fprintf(stderr, "hookly-sim: the price table could not be read (see the log above)\n");
        runtime.finish();
        return 1;
    }
    SimBot bot(runtime, args.config, stdout);
    int code = bot.play();
    runtime.finish();
    // Stuck and interrupted sessions have already printed their own line in play, so "end" appears
    // only after code 0.
    if (code == 0)
        std::printf("end %ld %ld %ld %s\n", bot.rounds(), bot.videos(), bot.playedSeconds(),
                    SimBot::stateLine().c_str());
    std::fflush(stdout);
    return code;
}
