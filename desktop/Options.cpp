/*
 * Turns the command line into an Options value by looking each argument up in two tables: one maps
 * a switch to the bool it sets, the other maps a flag to a function that stores and checks its
 * value. parseOptions() walks the arguments once from left to right, so a repeated flag takes its
 * last value. Checks that involve several options wait until after the loop, which makes their
 * order on the command line irrelevant. After an error, the options read before it remain in the
 * output.
 */
#include "desktop/Options.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>

namespace {

// 64 bits on every platform: `long` is 32 bits on 32-bit arm.
bool parseNumber(const std::string& s, long long& out)
{
    // strtoll would turn an empty string into 0 with its end pointer on the terminator, which
    // would pass the test below.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number fail.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // Refuses numbers beyond 64 bits and trailing text: "12" passes, "12px" stops at the p and
    // fails.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// flag → how it reads its value (false: the value is bad)
using Setter = std::function<bool(Options&, const std::string&)>;
const std::map<std::string, Setter>& valueFlags()
{
    // Built on the first call and then shared, so iterators from separate calls belong to the same
    // map and can be compared.
    static const std::map<std::string, Setter> table = {
        {"--res",
         [](Options& o, const std::string& v) {
             o.resDir = v;
             return !v.empty();
         }},
        {"--save-dir",
         [](Options& o, const std::string& v) {
             o.saveDir = v;
             return !v.empty();
         }},
        {"--window",
         [](Options& o, const std::string& v) {
             o.hasWindowSize = true;
             return parseSize(v, o.windowW, o.windowH);
         }},
        {"--screen", [](Options& o, const std::string& v) { return parseSize(v, o.screenW, o.screenH); }},
        {"--seed",
         [](Options& o, const std::string& v) {
             long long n = 0;
             // The range is checked in 64 bits before the cast: 4294967295 is accepted, while
             // 4294967296 would wrap to 0.
             if (!parseNumber(v, n) || n < 0 || n > 0xffffffffLL) return false;
             o.seed = static_cast<unsigned>(n);
             // Tells an explicit --seed 0 from no seed at all.
             o.hasSeed = true;
             return true;
         }},
        {"--clock",
         [](Options& o, const std::string& v) {
             o.clock = v;
             return !v.empty();
         }},
        {"--frames", [](Options& o, const std::string& v) { return parseNumber(v, o.frames) && o.frames >= 0; }},
        {"--screenshot",
         [](Options& o, const std::string& v) {
             o.screenshot = v;
             return !v.empty();
         }},
        {"--script",
         [](Options& o, const std::string& v) {
             o.script = v;
             return !v.empty();
         }},
        {"--audio-out",
         [](Options& o, const std::string& v) {
             o.audioOut = v;
             return !v.empty();
         }},
        {"--log-level",
         [](Options& o, const std::string& v) {
             // The level is parsed just to check the name; the text is kept, and applyLogLevel()
             // parses it again when it sets the threshold.
             eng::LogLevel unused;
             o.logLevel = v;
             return eng::parseLogLevel(v, unused);
         }},
        {"--renderer",
         [](Options& o, const std::string& v) {
             o.renderer = v;
             return v == "auto" || v == "sdl" || v == "gles";
         }},
    };
    return table;
}

// flag → what it switches on
const std::map<std::string, bool Options::*>& switchFlags()
{
    // Pointers to members let one assignment in parseOptions() serve all the switches.
    static const std::map<std::string, bool Options::*> table = {
        {"--headless", &Options::headless},
        {"--net", &Options::net},
        {"--fullscreen", &Options::fullscreen},
        {"--no-vsync", &Options::noVsync},
    };
    return table;
}

} // namespace

bool parseSize(const std::string& s, int& w, int& h)
{
    // Splits at the first x: "450x800" gives 450 and 800. "450x" fails on its empty second part,
    // and "1x2x3" fails because "2x3" is no number.
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    if (!parseNumber(s.substr(0, x), a) || !parseNumber(s.substr(x + 1), b)) return false;
    // The upper bound keeps the casts to int in range. parseOptions() applies the tighter
    // kMaxWindowSide later, with a message of its own.
    if (a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    // Written once both parts have passed, so a failed call leaves the caller's size unchanged.
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

std::string tryHelp(const std::string& error)
{
    return "hookly: " + error + "\nTry 'hookly --help' for more information.\n";
}

const char* usageText()
{
    return "usage: hookly [options]   (--opt VALUE or --opt=VALUE)\n"
           "  -h, --help             show this text\n"
           "  -V, --version          print the version\n"
           "  --headless             no window, no audio device\n"
           "  --fullscreen           start fullscreen (F11 toggles)\n"
           "  --no-vsync             present frames without waiting for the display (for benchmarks)\n"
           "  --net                  with --headless: use the network (HOOKLY_CONFIG_URL sets the config server)\n"
           "  --res DIR              resources: a folder, or a zip archive and a folder in it\n"
           "                         (ARCHIVE.zip/assets/res; default: found beside the program)\n"
           "  --save-dir DIR         the player's folder: save, window place, cached configuration\n"
           "                         (default: $XDG_DATA_HOME/hookly, the place in $XDG_STATE_HOME/hookly and\n"
           "                         the cache in $XDG_CACHE_HOME/hookly; with --headless a temporary folder,\n"
           "                         removed at exit, so a script never touches the player's own save)\n"
           "  --window WxH           window size (default: the last one, else 450x800; at least 270x480)\n"
           "  --screen WxH           device pixel size the game classifies (default: the window size)\n"
           "  --seed N               seed the random generator with N\n"
           "  --clock \"YYYY-MM-DD HH:MM:SS\"  virtual local clock, one second per 60 frames\n"
           "  --frames N             run N frames, then save and exit\n"
           "  --screenshot FILE.png  write a screenshot after the last frame\n"
           "  --script FILE          run automation commands from FILE\n"
           "  --audio-out FILE.wav   with --headless: write the sound the game makes, in game time\n"
           "  --log-level LEVEL      error, warn (default), info or debug; also $HOOKLY_LOG\n"
           "  --renderer auto|sdl|gles  window drawing: the GLES2 renderer where a GLES2 context can be made,\n"
           "                         else SDL_Renderer (auto, the default); or either one\n";
}

ParseResult parseOptions(int argc, char** argv, Options& out, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Ends the parsing at once: later arguments are not looked at, but a bad one before this
        // has already returned an error.
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--version" || a == "-V") return ParseResult::Version;
        // A switch has to match the whole argument. "--headless=1" does not, and since the value
        // table lacks --headless too, it ends as an unknown option.
        if (auto sw = switchFlags().find(a); sw != switchFlags().end()) {
            out.*(sw->second) = true;
            continue;
        }
        std::string flag = a, v;
        bool inlineValue = false;
        // Cuts at the first '=', so the value may contain more of them.
        if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            flag = a.substr(0, eq);
            v = a.substr(eq + 1);
            // Kept apart from the value being empty: "--res=" has an empty inline value, which its
            // setter refuses, and must not swallow the next argument.
            inlineValue = true;
        }
        auto it = valueFlags().find(flag);
        if (it == valueFlags().end()) {
            error = "unknown option '" + a + "'";
            return ParseResult::Error;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return ParseResult::Error;
            }
            // Takes the next argument as it stands, even with leading dashes, and steps over it so
            // that the loop does not read it as a flag.
            v = argv[++i];
        }
        if (!it->second(out, v)) {
            error = "bad value '" + v + "' for " + flag;
            return ParseResult::Error;
        }
    }
    // The headless renderer and screenshots are screen-sized, the window is
    // window-sized: both are capped before anything is allocated.
    for (auto [flag, w, h] :
         {std::tuple{"--window", out.windowW, out.windowH}, {"--screen", out.screenW, out.screenH}}) {
        // A side of exactly 4096 passes and 4097 does not. A screen size that was not given is
        // still 0x0 here and passes too.
        if (w <= kMaxWindowSide && h <= kMaxWindowSide) continue;
        error = std::string(flag) + " " + std::to_string(w) + "x" + std::to_string(h) + " is larger than " +
                std::to_string(kMaxWindowSide) + "x" + std::to_string(kMaxWindowSide) +
                ", the largest window or screenshot";
        return ParseResult::Error;
    }
    if (!out.audioOut.empty() && !out.headless) {
        error = "--audio-out needs --headless (a window plays its sound on the audio device)";
        return ParseResult::Error;
    }
    // parseSize() refuses zero, so 0 means that --screen was not given. With neither flag the
    // screen becomes 450x800.
    if (out.screenW == 0) {
        out.screenW = out.windowW;
        out.screenH = out.windowH;
    }
    return ParseResult::Run;
}
