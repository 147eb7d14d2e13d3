/*
 * Checks command-line parsing, the virtual clock, the mapping from window points to design
 * coordinates and the opening of web addresses. The option tests go through one helper that builds
 * an argv, then look at the result, the filled Options and the error text. The clock tests move
 * time by seconds or by frames. The last test changes PATH and the log sink, which the whole
 * process shares, and puts both back before its first check, so a failing check cannot leave them
 * changed.
 */
#include "desktop/DesktopRuntime.h"
#include "desktop/Options.h"
#include "desktop/UrlOpener.h"
#include "desktop/VirtualClock.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
// Puts a program name at index 0, as main would receive it. The insert comes before the pointers
// are collected because it may move the strings.
ParseResult parse(std::vector<std::string> args, Options& o, std::string& err)
{
    args.insert(args.begin(), "hookly");
    std::vector<char*> argv;
    // By reference: data() of a copy would dangle after each step.
    for (auto& a : args)
        argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), o, err);
}
} // namespace

TEST(Options, ReadsEveryFlagAndDefaultsTheScreenToTheWindow)
{
    Options o;
    std::string err;
    ASSERT_EQ(parse({"--headless", "--res", "r", "--save-dir", "s", "--window", "360x640", "--seed", "42", "--clock",
                     "2024-03-01 10:00:00", "--frames", "5", "--screenshot", "a.png", "--script", "x.txt"},
                    o, err),
              ParseResult::Run)
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.resDir, "r");
    EXPECT_EQ(o.saveDir, "s");
    EXPECT_EQ(o.windowW, 360);
    // No --screen was given, so the screen takes the window's 360x640.
    EXPECT_EQ(o.screenW, 360);
    EXPECT_EQ(o.screenH, 640);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.script, "x.txt");

    // A screen size does not carry over to the window: its width is 450, not 1080, and
    // hasWindowSize stays false because no --window was given.
    Options tall;
    ASSERT_EQ(parse({"--screen", "1080x2160"}, tall, err), ParseResult::Run);
    EXPECT_EQ(tall.windowW, 450);
    EXPECT_EQ(tall.screenW, 1080);
    EXPECT_EQ(tall.screenH, 2160);
    EXPECT_EQ(tall.resDir, ""); // found beside the program
    EXPECT_FALSE(tall.hasWindowSize);
}

TEST(Options, TakesValuesAfterAnEqualsSignAndTheNewSwitches)
{
    Options o;
    std::string err;
    ASSERT_EQ(parse({"--window=360x640", "--res=a=b", "--fullscreen", "--log-level=DEBUG", "--seed", "3"}, o, err),
              ParseResult::Run)
        << err;
    EXPECT_EQ(o.windowW, 360);
    EXPECT_TRUE(o.hasWindowSize);
    EXPECT_EQ(o.resDir, "a=b"); // only the first '=' splits
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.logLevel, "DEBUG");
    EXPECT_EQ(o.seed, 3u);

    Options v;
    EXPECT_EQ(parse({"--version"}, v, err), ParseResult::Version);
}

// The same command line means the same on every platform, `long` being 32
// bits on 32-bit arm.
TEST(Options, ReadsSeedsAndFrameCountsBeyondThirtyTwoBits)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        unsigned seed;
        long long frames;
    };
    // 4294967295 is the largest 32-bit seed and 2147483648 is one past the signed maximum.
    // 4294967296 needs a 33rd bit and must be refused, not wrapped to 0. Without --frames the
    // count reads -1, and without --seed the seed reads 0.
    const Case cases[] = {
        {{"--seed", "4294967295"}, true, 4294967295u, -1},
        {{"--seed", "2147483648"}, true, 2147483648u, -1},
        {{"--seed", "4294967296"}, false, 0, -1},
        {{"--frames", "3000000000"}, true, 0, 3000000000LL},
    };
    for (const Case& c : cases) {
        Options o;
        std::string err;
        ASSERT_EQ(parse(c.args, o, err) == ParseResult::Run, c.ok) << c.args[1] << ": " << err;
        if (!c.ok) continue;
        EXPECT_EQ(o.seed, c.seed) << c.args[1];
        EXPECT_EQ(o.frames, c.frames) << c.args[1];
    }
}

TEST(Options, RejectsUnknownFlagsAndBadValues)
{
    // Sizes need two numbers, neither of them zero. A missing value and an empty one (--res,
    // --res=) both fail, and a plain switch such as --headless refuses a value.
    const std::vector<std::vector<std::string>> bad = {
        {"--turbo"},
        {"--window", "450"},
        {"--window", "0x800"},
        {"--screen", "axb"},
        {"--frames", "-3"},
        {"--seed", "x"},
        {"--res"},
        {"--res="},
        {"--headless=yes"},
        {"--log-level", "loud"},
        {"--window=0x1"},
    };
    for (auto& args : bad) {
        // Fresh for each case, so a message left by the previous one cannot pass for this one's.
        Options o;
        std::string err;
        EXPECT_EQ(parse(args, o, err), ParseResult::Error) << args[0];
        EXPECT_FALSE(err.empty());
    }
    Options o;
    std::string err;
    EXPECT_EQ(parse({"--help"}, o, err), ParseResult::Help);
}

TEST(Options, WindowAndScreenAreCappedWithAClearError)
{
    // The cap is inclusive and holds for each side alone: 4096x4096 passes, 4097x800 fails on
    // width and 720x16384 on height.
    const struct {
        std::vector<std::string> args;
        const char* error; // empty: accepted
    } cases[] = {
        {{"--window", "16384x16384", "--screenshot", "a.png"},
         "--window 16384x16384 is larger than 4096x4096, the largest window or screenshot"},
        {{"--window", "4097x800"}, "--window 4097x800 is larger than 4096x4096, the largest window or screenshot"},
        {{"--screen", "720x16384"}, "--screen 720x16384 is larger than 4096x4096, the largest window or screenshot"},
        {{"--window", "4096x4096"}, ""},
        {{"--screen", "1080x2160"}, ""},
    };
    for (const auto& c : cases) {
        Options o;
        std::string err;
        bool ok = parse(c.args, o, err) == ParseResult::Run;
        EXPECT_EQ(ok, *c.error == 0) << c.args[1];
        // Also proves that an accepted size leaves the error text empty.
        EXPECT_EQ(err, c.error);
    }
}

// The clock's end is the year 2038 where time_t has 32 bits (32-bit arm):
// there it stops instead of wrapping to 1901.
TEST(VirtualClock, StopsAtTheLastSecondTimeHolds)
{
    const time_t last = std::numeric_limits<time_t>::max();
    // From last - 10, advance(9) reaches last - 1. Another 2 would pass the end, so the call is
    // refused and the clock stays put. The 180 frames are worth three seconds, but only one still
    // fits, hence a single tick.
    VirtualClock c(last - 10);
    EXPECT_TRUE(c.advance(9));
    EXPECT_FALSE(c.advance(2));
    EXPECT_EQ(c.now(), last - 1);
    int ticks = 0;
    for (int i = 0; i < 180; ++i)
        ticks += c.frame();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(c.now(), last);

    // The same at the lower end: -6 would pass the minimum and is refused whole, while -5 lands
    // exactly on it.
    VirtualClock early(std::numeric_limits<time_t>::min() + 5);
    EXPECT_FALSE(early.advance(-6));
    EXPECT_TRUE(early.advance(-5));
    EXPECT_EQ(early.now(), std::numeric_limits<time_t>::min());
}

TEST(VirtualClock, ParsesLocalTimeAndTicksEverySixtyFrames)
{
    time_t t = 0;
    ASSERT_TRUE(VirtualClock::parseLocalTime("2024-02-29 23:59:30", t));
    // Converted back through the same local zone, so the expected day and second do not depend on
    // where the test runs.
    std::tm tm{};
    localtime_r(&t, &tm);
    EXPECT_EQ(tm.tm_mday, 29);
    EXPECT_EQ(tm.tm_sec, 30);
    // A missing time, month 13, plain words, and a valid time with one character too many.
    for (const char* bad : {"2024-02-29", "2024-13-01 00:00:00", "yesterday", "2024-01-01 10:00:00x"})
        EXPECT_FALSE(VirtualClock::parseLocalTime(bad, t)) << bad;

    // 180 frames at 60 a tick give 3 ticks, so 1000 becomes 1003; advance then adds 3600 on top.
    VirtualClock c(1000);
    int ticks = 0;
    for (int i = 0; i < 180; ++i)
        ticks += c.frame() ? 1 : 0;
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(c.now(), 1003);
    c.advance(3600);
    EXPECT_EQ(c.now(), 4603);
}

#if HOOKLY_HAVE_SDL // the window exists only in builds with SDL
TEST(WindowMapping, MapsWindowPointsThroughTheLetterboxToDesign)
{
    auto view = eng::View::create(eng::Size(450, 800));
    // 720x1280 over 450x800 is a factor of 1.6 on both axes. Design y grows upwards, so the
    // window's top left corner is (0, 1280).
    view->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ExactFit);
    // The point is in window units while the shown rectangle is in output pixels; the two differ
    // on high-DPI screens.
    struct Case {
        eng::Vec2 p;
        eng::Size window, output;
        SDL_Rect shown;
        eng::Vec2 want;
    };
    // In the wide window x 450 loses the 225 bar and becomes 225 * 1.6 = 360. In the high-DPI case
    // (225, 200) is pixel (450, 400) of 900x1600: half across and a quarter down, so (360, 1280 -
    // 320 = 960).
    const Case cases[] = {
        {{225, 400}, {450, 800}, {450, 800}, {0, 0, 450, 800}, {360, 640}},
        {{0, 0}, {450, 800}, {450, 800}, {0, 0, 450, 800}, {0, 1280}},
        {{450, 800}, {450, 800}, {450, 800}, {0, 0, 450, 800}, {720, 0}},
        // window twice as wide: the frame is centred with bars left and right
        {{450, 400}, {900, 800}, {900, 800}, {225, 0, 450, 800}, {360, 640}},
        {{225, 0}, {900, 800}, {900, 800}, {225, 0, 450, 800}, {0, 1280}},
        // high-DPI: twice the pixels for the same points
        {{225, 200}, {450, 800}, {900, 1600}, {0, 0, 900, 1600}, {360, 960}},
    };
    for (const Case& c : cases) {
        eng::Vec2 d = DesktopRuntime::mapWindowToDesign(c.p, c.window, c.output, c.shown, *view);
        EXPECT_NEAR(d.x, c.want.x, 0.01) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(d.y, c.want.y, 0.01) << c.p.x << "," << c.p.y;
    }
}

#endif

TEST(UrlOpener, WithoutXdgOpenSaysWhichAddressToOpen)
{
#ifdef HOOKLY_EMULATED
    // qemu-user runs posix_spawn's child as a fork, so a failed exec looks
    // like a started program.
    GTEST_SKIP() << "the emulator cannot report a failed exec";
#endif
    // Copied into a string because the setenv below may invalidate the pointer getenv returns.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With no such folder to search, a program looked up by name is not found.
    setenv("PATH", "/nonexistent", 1);
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the old one must be back before lines goes out of
    // scope.
    auto old = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    bool opened = openUrlWithSystem("https://example.org/privacy", true);
    eng::setLogSink(old);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(opened);
    // An assert, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("open https://example.org/privacy in a browser"), std::string::npos) << lines.back();
}
