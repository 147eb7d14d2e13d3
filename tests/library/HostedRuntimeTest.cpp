// The host glue without a JVM: a recording application and renderer, a scene
// that records the input it is given, and the host's calls made from the
// threads an Android app uses.
#include "library/HostedRuntime.h"

#include "engine/audio/MixerAudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "library/SurfaceFit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using eng::Director;

namespace {

// Drives a HostedRuntime through its public calls and compares three records with what is
// expected: the application's calls and input, the renderer's calls, and the log lines. Input goes
// in through touch and backKey, waits in the runtime, and reaches the scene's listeners during a
// drawFrame on the frame thread, so tests draw before they look at what was seen. The usual order
// is init, surfaceCreated, surfaceChanged (the first accepted size launches the application), then
// frames. The Director is shared by the whole process, so it is reset between tests. Time comes
// from a counter or from explicit frame times, never from the real clock.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// What the engine delivered to the scene, in design coordinates.
struct Seen {
    // One of "down", "move", "up", "cancel" or "key".
    std::string what;
    // The pointer id of a touch, or the key code when what is "key".
    int id;
    float x, y;
    // The thread the listener ran on, which the tests compare with the frame thread.
    std::thread::id thread;
};

// Launch sets a 720 × 1280 design stretched over the surface and runs a
// scene whose layer records every touch and key.
class RecordingApp : public eng::Application {
  public:
    std::vector<std::string> calls;
    std::vector<Seen> seen;

    bool applicationDidFinishLaunching() override
    {
        // Read before the design resolution is set below, so this is still the surface size in
        // pixels: a 1080 × 1920 surface records "launch 1080x1920", not 720x1280.
        eng::Size px = Director::getInstance()->getVisibleSize();
        calls.push_back("launch " + std::to_string(int(px.width)) + "x" + std::to_string(int(px.height)));
        // ExactFit scales each axis on its own: a 1080 × 2340 surface gives 1080 / 720 = 1.50
        // across and 2340 / 1280 = 1.83 down, the pair the renderer reports.
        Director::getInstance()->getView()->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ExactFit);
        auto scene = eng::Scene::create();
        auto layer = eng::Layer::create();
        scene->addChild(layer.get());
        auto touches = eng::EventListenerTouchOneByOne::create();
        // Appends to seen without a lock. That holds because listeners run on the frame thread,
        // which is also where the tests read the list.
        auto record = [this](const char* what, eng::Touch* t) {
            seen.push_back({what, t->getId(), t->getLocation().x, t->getLocation().y, std::this_thread::get_id()});
        };
        touches->onTouchBegan = [record](eng::Touch* t, eng::Event*) {
            record("down", t);
            // True claims the touch. The tests count on the later moves and the end of the same
            // pointer arriving at this listener.
            return true;
        };
        touches->onTouchMoved = [record](eng::Touch* t, eng::Event*) { record("move", t); };
        touches->onTouchEnded = [record](eng::Touch* t, eng::Event*) { record("up", t); };
        touches->onTouchCancelled = [record](eng::Touch* t, eng::Event*) { record("cancel", t); };
        auto keys = eng::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](int key, eng::Event*) {
            seen.push_back({"key", key, 0, 0, std::this_thread::get_id()});
        };
        auto& events = Director::getInstance()->getEventDispatcher();
        events.addEventListenerWithSceneGraphPriority(touches.get(), layer.get());
        events.addEventListenerWithSceneGraphPriority(keys.get(), layer.get());
        Director::getInstance()->runWithScene(scene.get());
        return true;
    }
    void applicationDidEnterBackground() override
    {
        calls.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override
    {
        calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
};

// Kept outside the renderer because the runtime destroys the renderer while the tests still read
// the record, the "destroyed" entry included.
struct SurfaceCalls {
    std::vector<std::string> list;
    int framesDrawn = 0;
    // Guards list, since shutdown and pause may come from another thread. framesDrawn is not
    // covered: it is counted and read on the frame thread.
    std::mutex mutex;
    void add(std::string s)
    {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(std::move(s));
    }
};

class RecordingSurface : public SurfaceRenderer {
  public:
    explicit RecordingSurface(SurfaceCalls& calls) : calls_(calls) {}
    ~RecordingSurface() override { calls_.add("destroyed"); }
    void surfaceCreated() override { calls_.add("created"); }
    // Writes the launch frame and its scale, and adds the "shown at" part only when the picture
    // does not fill the frame exactly. A 1080 × 1920 launch later shown on 540 × 960 ends in
    // "shown at 0,0 540x960".
    void surfaceChanged(const SurfaceFit& f, int, float sx, float sy) override
    {
        char buf[96];
        std::snprintf(buf, sizeof buf, "changed %dx%d scale %.2f %.2f", f.frameW, f.frameH, sx, sy);
        // Copied out here because buf is used again for the second part.
        std::string s = buf;
        if (f.x != 0 || f.y != 0 || f.w != f.frameW || f.h != f.frameH) {
            std::snprintf(buf, sizeof buf, " shown at %d,%d %dx%d", f.x, f.y, f.w, f.h);
            s += buf;
        }
        calls_.add(s);
    }
    void contextLost() override { calls_.add("context lost"); }
    // Points into this object, so it is valid only as long as the surface renderer lives.
    eng::Renderer* renderer() override { return &frames_; }
    const char* name() const override { return "recording"; }

  private:
    // Counts the frames drawn.
    struct Frames : eng::Renderer {
        SurfaceCalls& calls;
        explicit Frames(SurfaceCalls& c) : calls(c) {}
        // One call per drawn frame. The other overrides do nothing, so no GL context is needed.
        void beginFrame() override { ++calls.framesDrawn; }
        void drawQuad(eng::Texture*, const eng::Vertex[4]) override {}
        void beginStencil(float) override {}
        void beginStencilContent(bool) override {}
        void endStencil() override {}
        void endFrame() override {}
    };
    SurfaceCalls& calls_;
    // Must stay declared after calls_: members are initialised in declaration order, and frames_
    // is built from that reference.
    Frames frames_{calls_};
};

// The runtime is never handed app_; its calls arrive there through the engine's Application base.
class HostedRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Lines can be logged from the input thread as well as the frame thread, hence the lock in
        // the sink.
        oldSink_ = eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        });
        // The process id keeps test processes running side by side out of each other's
        // directories.
        dir_ = fs::temp_directory_path() / ("hosted_runtime_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "res");
    }
    // The order matters. Shutdown comes while the sink is still in place, so its lines land in
    // log_. The old sink is then put back before the fixture dies, because the installed one
    // captures this. After a test that has already shut down, this call is just one more refusal.
    void TearDown() override
    {
        rt_.shutdown();
        Director::getInstance()->reset();
        eng::setLogSink(oldSink_);
        fs::remove_all(dir_);
    }

    // init → surfaceCreated → surfaceChanged on this (the frame) thread.
    void start(int w = 360, int h = 640)
    {
        // A failed ASSERT leaves start() only and the test body carries on, so later failures in
        // that test may merely follow from this one.
        ASSERT_TRUE(rt_.init((dir_ / "res").string(), (dir_ / "save").string()));
        rt_.surfaceCreated();
        rt_.surfaceChanged(w, h);
        ASSERT_TRUE(rt_.launched());
    }
    // From another thread, as the host's UI thread does.
    template <class F> void onInputThread(F f) { std::thread(f).join(); }

    // Returns a copy taken under the lock, or empty text when nothing has been logged yet.
    std::string lastLog()
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_.empty() ? "" : log_.back();
    }
    size_t logLines()
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_.size();
    }

    // app_, surface_ and now_ are declared before rt_ so that they are destroyed after it, as the
    // runtime's functions and renderer refer to them.
    RecordingApp app_;
    SurfaceCalls surface_;
    // A 60 Hz host unless a test gives frame times: each frame is one step.
    int64_t now_ = 1000000000;
    // The first function makes the renderer; the second is the clock in nanoseconds, which moves
    // on by a sixtieth of a second each time it is read.
    HostedRuntime rt_{[this] { return std::make_unique<RecordingSurface>(surface_); },
                      [this] { return now_ += 16666667; }};
    fs::path dir_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    eng::LogSink oldSink_;
};

TEST_F(HostedRuntimeTest, CallsOutOfOrderAreRefusedWithALineAndChangeNothing)
{
    struct Case {
        const char* call;
        std::function<void(HostedRuntime&)> run;
        const char* logged;
    };
    const Case beforeInit[] = {
        {"drawFrame", [](HostedRuntime& r) { r.drawFrame(); }, "drawFrame refused: before init"},
        {"surfaceCreated", [](HostedRuntime& r) { r.surfaceCreated(); }, "surfaceCreated refused: before init"},
        {"surfaceChanged", [](HostedRuntime& r) { r.surfaceChanged(720, 1280); },
         "surfaceChanged refused: before init"},
        {"touch", [](HostedRuntime& r) { r.touch(TouchPhase::Began, 0, 1, 1); },
         "touchBegan(pointer 0) refused: before init"},
        {"backKey", [](HostedRuntime& r) { r.backKey(); }, "backKey refused: before init"},
        {"pause", [](HostedRuntime& r) { r.pause(); }, "pause refused: before init"},
        {"resume", [](HostedRuntime& r) { r.resume(); }, "resume refused: before init"},
    };
    // Each refusal has to be the newest line, so a call that logged nothing would be caught by the
    // line left from the call before it.
    for (const Case& c : beforeInit) {
        c.run(rt_);
        EXPECT_EQ(lastLog(), std::string("host: ") + c.logged) << c.call;
    }
    // A failed init must leave the runtime as it was: the next init, with a directory that exists,
    // has to succeed rather than be refused as a second one.
    EXPECT_FALSE(rt_.init((dir_ / "missing").string(), (dir_ / "save").string()));
    EXPECT_NE(lastLog().find("resource directory"), std::string::npos);

    ASSERT_TRUE(rt_.init((dir_ / "res").string(), (dir_ / "save").string()));
    EXPECT_FALSE(rt_.init((dir_ / "res").string(), (dir_ / "save").string()));
    EXPECT_EQ(lastLog(), "host: init refused: init was already called");
    // The three calls from here walk the start order backwards: no frame before a size, and no
    // size before a surface.
    rt_.drawFrame();
    EXPECT_EQ(lastLog(), "host: drawFrame refused: before the first surfaceChanged");
    rt_.surfaceChanged(720, 1280);
    EXPECT_EQ(lastLog(), "host: surfaceChanged refused: before surfaceCreated");
    rt_.surfaceCreated();
    // A zero side, a negative side and one that is too large. None of them may count as the first
    // size, or the launch would happen here.
    for (auto [w, h] : {std::pair{0, 1280}, {720, -1}, {20000, 1280}}) {
        rt_.surfaceChanged(w, h);
        EXPECT_NE(lastLog().find("is not a surface size"), std::string::npos) << w << "x" << h;
    }
    EXPECT_TRUE(app_.calls.empty()); // nothing launched so far

    rt_.surfaceChanged(720, 1280);
    rt_.shutdown();
    // Shutdown sends the application to the background by itself, although nothing was paused.
    EXPECT_EQ(app_.calls, (std::vector<std::string>{"launch 720x1280", "background"}));
    const Case afterShutdown[] = {
        {"drawFrame", [](HostedRuntime& r) { r.drawFrame(); }, "drawFrame refused: after shutdown"},
        {"surfaceCreated", [](HostedRuntime& r) { r.surfaceCreated(); }, "surfaceCreated refused: after shutdown"},
        {"touch", [](HostedRuntime& r) { r.touch(TouchPhase::Began, 0, 1, 1); },
         "touchBegan(pointer 0) refused: after shutdown"},
        {"pause", [](HostedRuntime& r) { r.pause(); }, "pause refused: after shutdown"},
        {"shutdown", [](HostedRuntime& r) { r.shutdown(); }, "shutdown refused: already shut down"},
    };
    for (const Case& c : afterShutdown) {
        c.run(rt_);
        EXPECT_EQ(lastLog(), std::string("host: ") + c.logged) << c.call;
    }
    // Still the two calls from above, so the refused calls did not reach the application.
    EXPECT_EQ(app_.calls.size(), 2u);
}

TEST_F(HostedRuntimeTest, FirstSurfaceSizeLaunchesOnceLaterSizesOnlyRemap)
{
    start(1080, 1920);
    rt_.surfaceChanged(1080, 1920); // the same size again
    rt_.surfaceChanged(540, 960);
    EXPECT_EQ(app_.calls, std::vector<std::string>{"launch 1080x1920"});
    // A repeated size is passed on to the renderer all the same. For 540 × 960 the frame stays
    // 1080 × 1920 with scale 1080 / 720 = 1.50, and only the shown rectangle shrinks.
    EXPECT_EQ(surface_.list, (std::vector<std::string>{"created", "changed 1080x1920 scale 1.50 1.50",
                                                       "changed 1080x1920 scale 1.50 1.50",
                                                       "changed 1080x1920 scale 1.50 1.50 shown at 0,0 540x960"}));
    rt_.drawFrame();
    // The surface calls themselves ran no step; the single drawFrame did.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);
}

TEST_F(HostedRuntimeTest, TouchesAreCheckedOnTheCallersThreadAndDeliveredInDesignCoordinates)
{
    start(360, 640); // design 720 × 1280 at half scale
    // x and y are surface pixels counted from the top left corner, before any scaling.
    struct Case {
        TouchPhase phase;
        int id;
        float x, y;
        const char* refusal; // null: accepted
    };
    // Valid pointer ids run from 0 to 31, and a new touch must lie inside the surface, whose right
    // edge is exclusive: on a width of 360, x = 360 is refused and 359 accepted. Moves are treated
    // more gently, so a finger sliding off the edge is not lost.
    const Case cases[] = {
        {TouchPhase::Began, 0, 180, 160, nullptr},
        {TouchPhase::Began, 0, 10, 10, "that pointer is already down"},
        {TouchPhase::Moved, 0, -50, 700, nullptr}, // off the edge: clamped onto it
        {TouchPhase::Moved, 0, kNaN, 5, "coordinates are not finite"},
        {TouchPhase::Ended, 0, kNaN, kNaN, nullptr}, // becomes a cancel where the finger was
        {TouchPhase::Moved, 0, 1, 1, "that pointer is not down"},
        {TouchPhase::Ended, 7, 1, 1, "that pointer is not down"},
        {TouchPhase::Began, -1, 1, 1, "pointer id out of range"},
        {TouchPhase::Began, 32, 1, 1, "pointer id out of range"},
        {TouchPhase::Began, 1, 360, 10, "outside the surface"},
        {TouchPhase::Began, 1, 10, -0.5f, "outside the surface"},
        {TouchPhase::Began, 1, kInf, 10, "coordinates are not finite"},
        {TouchPhase::Began, 31, 359, 639, nullptr},
        {TouchPhase::Ended, 31, 100, 320, nullptr},
    };
    onInputThread([&] {
        for (const Case& c : cases) {
            // An accepted call must log nothing, so the line count is compared as well as the
            // text.
            size_t before = logLines();
            rt_.touch(c.phase, c.id, c.x, c.y);
            if (c.refusal)
                EXPECT_NE(lastLog().find(c.refusal), std::string::npos) << c.id << ": " << lastLog();
            else
                EXPECT_EQ(logLines(), before) << c.id << ": " << lastLog();
        }
        // Queued behind the touches, which is why the key comes last in the expected list.
        rt_.backKey();
    });
    EXPECT_TRUE(app_.seen.empty()); // queued, not run on the caller's thread
    rt_.drawFrame();
    struct Want {
        const char* what;
        int id;
        float x, y;
    };
    // Design y runs upwards, so a pixel (x, y) becomes (2x, 2(640 - y)): (180, 160) gives (360,
    // 960). The move to (-50, 700) is clamped to pixel (0, 639), which gives (0, 2), and the
    // cancel repeats that last position because its own coordinates were not finite.
    const Want want[] = {{"down", 0, 360, 960}, {"move", 0, 0, 2},    {"cancel", 0, 0, 2},
                         {"down", 31, 718, 2},  {"up", 31, 200, 640}, {"key", eng::KEY_BACK, 0, 0}};
    // An ASSERT, because the loop below indexes seen by the length of want.
    ASSERT_EQ(app_.seen.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(app_.seen[i].what, want[i].what) << i;
        EXPECT_EQ(app_.seen[i].id, want[i].id) << i;
        EXPECT_FLOAT_EQ(app_.seen[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(app_.seen[i].y, want[i].y) << i;
        EXPECT_EQ(app_.seen[i].thread, std::this_thread::get_id()) << i;
    }
}

TEST_F(HostedRuntimeTest, AFullQueueRefusesNewInputButNeverAnEnd)
{
    start();
    const int flood = 1000;
    const size_t linesBefore = logLines();
    onInputThread([&] {
        rt_.touch(TouchPhase::Began, 3, 10, 10);
        for (int i = 0; i < flood; ++i)
            rt_.touch(TouchPhase::Moved, 3, 20, 20);
        // Accepted although the queue is full. Were it refused, the scene would keep pointer 3
        // down for good.
        rt_.touch(TouchPhase::Ended, 3, 30, 30);
    });
    // The down takes one place, so kMaxQueued - 1 moves fit and the rest of the 1000 are refused.
    const int refused = flood - int(InputQueue::kMaxQueued - 1);
    EXPECT_EQ(rt_.refusedCalls(), refused);
    // The first lines and then only every 500th.
    EXPECT_EQ(logLines() - linesBefore, size_t(RefusalLog::kAlwaysLogged + refused / RefusalLog::kThenEvery));
    rt_.drawFrame();
    // A full queue plus the end that was let in above the limit. The moves all went to the same
    // point, yet they are delivered singly, not merged.
    ASSERT_EQ(app_.seen.size(), InputQueue::kMaxQueued + 1);
    EXPECT_EQ(app_.seen.front().what, "down");
    EXPECT_EQ(app_.seen.back().what, "up");
}

TEST_F(HostedRuntimeTest, PauseSavesCancelsTouchesAndHoldsFramesUntilResume)
{
    start();
    rt_.touch(TouchPhase::Began, 0, 100, 100);
    rt_.drawFrame();
    rt_.touch(TouchPhase::Moved, 0, 120, 100); // queued, dropped by the pause
    onInputThread([&] { rt_.pause(); });
    rt_.pause();
    EXPECT_EQ(lastLog(), "host: pause refused: already paused");
    // While paused even an end is refused; the pause has already ended the touch with a cancel.
    rt_.touch(TouchPhase::Ended, 0, 120, 100);
    EXPECT_EQ(lastLog(), "host: touchEnded(pointer 0) refused: paused");
    uint64_t frames = Director::getInstance()->getTotalFrames();
    rt_.drawFrame();
    EXPECT_EQ(lastLog(), "host: drawFrame refused: paused");
    // The refused frame ran no step, so game time stands still.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames);

    rt_.resume();
    rt_.resume();
    EXPECT_EQ(lastLog(), "host: resume refused: not paused");
    rt_.touch(TouchPhase::Began, 0, 50, 50); // the pointer was forgotten by the pause
    rt_.drawFrame();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1);
    // The second pause and the second resume were refused, so each change reached the application
    // once.
    EXPECT_EQ(app_.calls, (std::vector<std::string>{"launch 360x640", "background", "foreground"}));
    std::vector<std::string> what;
    for (const Seen& s : app_.seen)
        what.push_back(s.what);
    // No "move", since the pause dropped it, and no "up", since that came while paused. The down
    // is still matched by a cancel, so the scene is not left with a finger on it.
    EXPECT_EQ(what, (std::vector<std::string>{"down", "cancel", "down"}));
}

TEST_F(HostedRuntimeTest, ANewSurfaceKeepsTheRendererAndFramesStayOnItsThread)
{
    start();
    rt_.surfaceCreated(); // the GL context was lost and made again
    rt_.drawFrame();
    EXPECT_EQ(lastLog(), "host: drawFrame refused: no surface (surfaceCreated and surfaceChanged come first)");
    rt_.surfaceChanged(360, 640);
    // Only the thread that called surfaceCreated may draw, because a GL context is current on one
    // thread at a time.
    onInputThread([&] { rt_.drawFrame(); });
    EXPECT_EQ(lastLog(), "host: drawFrame refused: not on the thread that called surfaceCreated");
    // Neither of the two refused frames ran a step.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
    onInputThread([&] { rt_.shutdown(); }); // from the UI thread: the context is not there
    // "created" appears twice with no "destroyed" between, so the same renderer object is kept. At
    // the end it hears "context lost" before its destructor runs.
    EXPECT_EQ(surface_.list,
              (std::vector<std::string>{"created", "changed 360x640 scale 0.50 0.50", "created",
                                        "changed 360x640 scale 0.50 0.50", "context lost", "destroyed"}));
    // The second surfaceCreated and surfaceChanged did not launch again.
    EXPECT_EQ(app_.calls, (std::vector<std::string>{"launch 360x640", "background"}));
}

TEST_F(HostedRuntimeTest, TouchesFromAnotherThreadDuringFramesLeaveNoPointerDown)
{
    start();
    std::atomic<bool> done{false};
    std::thread input([&] {
        // Four pointer ids take turns, and every third touch ends in a cancel. When a full queue
        // refuses a down, that pointer is not down, so its move and end are refused too and the
        // pairs still match.
        for (int i = 0; i < 3000; ++i) {
            int id = i % 4;
            float x = float(i % 360);
            rt_.touch(TouchPhase::Began, id, x, 100);
            rt_.touch(TouchPhase::Moved, id, x + 1, 120);
            rt_.touch(i % 3 ? TouchPhase::Ended : TouchPhase::Cancelled, id, x, 130);
        }
        done = true;
    });
    while (!done)
        rt_.drawFrame();
    input.join();
    // Events queued after the loop's last frame are still waiting, and this frame delivers them.
    // It must follow the join, when no more can arrive.
    rt_.drawFrame();
    int down = 0, ended = 0;
    for (const Seen& s : app_.seen) {
        ASSERT_EQ(s.thread, std::this_thread::get_id());
        down += s.what == "down";
        ended += s.what == "up" || s.what == "cancel";
    }
    // Without this the equality below would also hold if no touch had ever been delivered.
    EXPECT_GT(down, 0);
    EXPECT_EQ(down, ended);
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher().hasActiveTouch());
}

} // namespace

// The host's frame times at any display rate give the game 60 steps a
// second, and every frame draws once; a stall costs at most a few steps of
// catch-up (the game slows down rather than racing).
TEST_F(HostedRuntimeTest, GameTimeFollowsTheHostsFrameTimesAtAnyRate)
{
    struct Case {
        const char* name;
        double hz;
        double stallAfter; // seconds, or 0
    } cases[] = {{"30 Hz", 30, 0},   {"60 Hz", 60, 0},   {"90 Hz", 90, 0},
                 {"120 Hz", 120, 0}, {"144 Hz", 144, 0}, {"60 Hz with a 2 s stall", 60, 1.0}};
    for (const Case& c : cases) {
        // Launches again for each rate, which works because the end of the loop body shuts the
        // runtime down and resets the Director.
        start(720, 1280);
        const int64_t t0 = 5000000000;
        const uint64_t stepsBefore = Director::getInstance()->getTotalFrames();
        surface_.framesDrawn = 0;
        int frames = 0;
        int64_t stall = 0;
        // The small margin lets the frame at 3.0 s run despite rounding in the repeated sum. At 60
        // Hz that makes 181 frames, at 30 Hz 91.
        for (double t = 0; t <= 3.0 + 1e-9; t += 1.0 / c.hz, ++frames) {
            // Set once and then added to every later time, so the host's clock jumps forward by 2
            // s between two frames.
            if (c.stallAfter > 0 && stall == 0 && t >= c.stallAfter) stall = 2000000000;
            rt_.drawFrame(t0 + static_cast<int64_t>(t * 1e9) + stall);
        }
        const int steps = static_cast<int>(Director::getInstance()->getTotalFrames() - stepsBefore);
        // Holds at 144 Hz too, where more than half of the frames run no step but must still draw.
        EXPECT_EQ(surface_.framesDrawn, frames) << c.name;
        // Played in full, the 2 s would add 120 steps; at most kMaxCatchUp of them may run. The
        // tolerance of one allows for a step falling on either side of a frame.
        if (c.stallAfter > 0)
            EXPECT_NEAR(steps, 181 + eng::FrameStepper::kMaxCatchUp, 1) << c.name << ": the stall is not played";
        else
            EXPECT_NEAR(steps, 181, 1) << c.name << ": 3 s are 180 steps after the first frame's";
        rt_.shutdown();
        Director::getInstance()->reset();
    }
}

// Input waits for a frame that steps, and a frame runs at most one back key.
TEST_F(HostedRuntimeTest, InputWaitsForAStepAndOneBackKeyRunsPerFrame)
{
    start(720, 1280);
    // The first frame steps at once and sets the time from which the next step is measured.
    rt_.drawFrame(1000000000);
    app_.seen.clear();
    for (int i = 0; i < 500; ++i)
        rt_.backKey();
    rt_.touch(TouchPhase::Began, 0, 10, 10);
    rt_.touch(TouchPhase::Ended, 0, 10, 10);
    rt_.drawFrame(1000000000 + 4000000); // 4 ms later: no step is due yet
    EXPECT_TRUE(app_.seen.empty());
    // A full sixtieth of a second after the first frame, so one step is due and the waiting input
    // runs.
    rt_.drawFrame(1000000000 + 16666667);
    std::string got;
    for (const Seen& s : app_.seen)
        got += s.what + " ";
    // One of the 500 back keys runs, and the touches queued behind them are neither lost nor
    // delayed by the dropped ones.
    EXPECT_EQ(got, "key down up ");
    EXPECT_EQ(lastLog(), "host: backKey: 499 more back keys in this frame dropped");
    app_.seen.clear();
    // The limit counts per frame: a fresh key runs in the next one, and none of the 499 dropped
    // keys turns up again.
    rt_.backKey();
    rt_.drawFrame(1000000000 + 2 * 16666667);
    ASSERT_EQ(app_.seen.size(), 1u);
    EXPECT_EQ(app_.seen[0].what, "key");
}

// After shutdown, init starts afresh in the same process: a new application
// object, a launch on the next surface, and frames again.
TEST_F(HostedRuntimeTest, InitAfterShutdownStartsANewGame)
{
    int newApps = 0;
    // calls and now are captured by reference, so they are declared before rt and outlive it.
    SurfaceCalls calls;
    int64_t now = 0;
    // The third function is called when a new application object is wanted. Here it only counts
    // and makes none, so app_ receives the calls of both sessions.
    HostedRuntime rt([&] { return std::make_unique<RecordingSurface>(calls); }, [&] { return now += 16666667; },
                     [&] { ++newApps; });
    for (int session = 1; session <= 2; ++session) {
        ASSERT_TRUE(rt.init((dir_ / "res").string(), (dir_ / "save").string())) << session;
        rt.surfaceCreated();
        rt.surfaceChanged(720, 1280);
        ASSERT_TRUE(rt.launched()) << session;
        // Taken anew in each session because the Director's frame count is not reset between the
        // two.
        const uint64_t before = Director::getInstance()->getTotalFrames();
        rt.drawFrame();
        rt.drawFrame();
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), before + 2) << session;
        rt.shutdown();
    }
    EXPECT_EQ(newApps, 1) << "the first start uses the object made when the library loaded";
    EXPECT_EQ(app_.calls, (std::vector<std::string>{"launch 720x1280", "background", "launch 720x1280", "background"}));
    EXPECT_EQ(rt.refusedCalls(), 0);
}

// A surface that changes size after launch keeps the launch layout: no
// stretch, black bars beside it, and a tap on a point of the picture still
// reaches the same design point.
TEST_F(HostedRuntimeTest, ANewSurfaceSizeKeepsTheLaunchLayoutAndItsTouches)
{
    start(1080, 2340);
    // The middle of the 720 × 1280 design, so it lands in the middle of the launch frame, at (540,
    // 1170).
    const eng::Vec2 button(360, 640); // a design point
    // On 2340 × 1080 the height limits the picture: 1080 × 1080 / 2340 = 498 wide, starting at
    // (2340 - 498) / 2 = 921. On 1000 × 2340 the width does: 1000 × 2340 / 1080 = 2167 high,
    // starting at 86.
    struct Case {
        int w, h;
        const char* shown;
    } cases[] = {{2340, 1080, "changed 1080x2340 scale 1.50 1.83 shown at 921,0 498x1080"},
                 {1080, 2340, "changed 1080x2340 scale 1.50 1.83"},
                 {1000, 2340, "changed 1080x2340 scale 1.50 1.83 shown at 0,86 1000x2167"}};
    int64_t t = 2000000000;
    for (const Case& c : cases) {
        rt_.surfaceChanged(c.w, c.h);
        EXPECT_EQ(surface_.list.back(), c.shown);
        // Where the button is drawn on this surface.
        const eng::Vec2 frame = Director::getInstance()->getView()->designToFrame(button);
        const SurfaceFit f = SurfaceFit::of(1080, 2340, c.w, c.h);
        EXPECT_NEAR(double(f.w) / f.h, 1080.0 / 2340.0, 0.005) << c.w << "x" << c.h << ": no stretch";
        // Scales the frame point into the shown rectangle and adds the bar. On 2340 × 1080 that is
        // 921 + 540 × 498 / 1080 = 1170 across and 1170 × 1080 / 2340 = 540 down.
        const float px = f.x + frame.x * f.w / 1080.0f, py = f.y + frame.y * f.h / 2340.0f;
        app_.seen.clear();
        rt_.touch(TouchPhase::Began, 0, px, py);
        rt_.touch(TouchPhase::Ended, 0, px, py);
        // Each time is one step later than the last, so this frame delivers both touches.
        rt_.drawFrame(t += 16666667);
        ASSERT_EQ(app_.seen.size(), 2u);
        EXPECT_NEAR(app_.seen[0].x, button.x, 0.5) << c.w << "x" << c.h;
        EXPECT_NEAR(app_.seen[0].y, button.y, 0.5) << c.w << "x" << c.h;
    }
    EXPECT_EQ(app_.calls, std::vector<std::string>{"launch 1080x2340"});
}

TEST_F(HostedRuntimeTest, SoundIsPulledBesideFramesSilentWhilePausedAndEndsWithShutdown)
{
    constexpr size_t kBlock = 480;
    // Two samples per audio frame, filled with 7 so that a write by the refused pull would show.
    std::vector<int16_t> pcm(2 * kBlock, 7);
    EXPECT_EQ(rt_.renderAudio(pcm.data(), kBlock), 0u) << "before init";
    EXPECT_EQ(pcm[0], 7) << "nothing written";
    start();
    auto* audio = dynamic_cast<eng::MixerAudioEngine*>(eng::AudioEngine::getInstance());
    ASSERT_NE(audio, nullptr) << "init installs the mixer";
    eng::Pcm level;
    level.rate = eng::Mixer::kRate;
    // A constant level, so one sample is enough to tell whether a block is at full volume.
    level.samples.assign(2 * 4800, 5000);
    audio->mixer().play(&level, true, 1, 0, 1);

    // The app's audio thread pulls while this, the frame thread, draws.
    std::atomic<bool> done{false};
    std::atomic<int> loudBlocks{0};
    std::thread audioThread([&] {
        std::vector<int16_t> block(2 * kBlock);
        while (!done.load())
            if (rt_.renderAudio(block.data(), kBlock) == kBlock && block.back() == 5000) loudBlocks.fetch_add(1);
    });
    // Draws at least 60 frames, then goes on until three loud blocks have been heard. The upper
    // bound ends the test if sound never comes.
    for (int i = 0; i < 60 || (loudBlocks.load() < 3 && i < 100000); ++i)
        rt_.drawFrame();
    done.store(true);
    audioThread.join();
    EXPECT_GE(loudBlocks.load(), 3);

    rt_.pause();
    rt_.renderAudio(pcm.data(), kBlock); // the 5 ms fade
    // The pull before this one still carries the fade, so silence is checked on this second block
    // alone.
    EXPECT_EQ(rt_.renderAudio(pcm.data(), kBlock), kBlock) << "paused, the pull still fills the buffer";
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](int16_t s) { return s == 0; }));
    rt_.resume();
    rt_.renderAudio(pcm.data(), kBlock);
    // The last sample is checked because the start of the block may still be rising.
    EXPECT_EQ(pcm.back(), 5000) << "resumed";

    rt_.shutdown();
    EXPECT_EQ(rt_.renderAudio(pcm.data(), kBlock), 0u) << "after shutdown";
    // Shutdown takes the mixer out again. Only the pointer's value is compared; audio is not used
    // after this.
    EXPECT_NE(eng::AudioEngine::getInstance(), audio);
}
