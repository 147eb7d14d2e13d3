#pragma once
// The game's application object: launch sequence, lifecycle hooks and the
// one-second clock thread.
//
// Launch, in order: screen size → uiData metrics; a view when there is none;
// no stats overlay, 1/60 s frames; design size 720 × 1280 stretched, or on a
// tall screen (height × 100 / width > 177) 720 wide with the height from the
// aspect ratio and uiData::mobileOffY = the extra height beyond 1280; the
// clock thread; srand(now); search path "res"; the remote configuration
// client; the splash scene (LayerLogo).
//
// The clock: TimeThread sleeps one second and calls uiDataTime::clockSecond,
// forever. A virtual clock (tests, the desktop program's --clock) calls
// tickClockOnce itself and switches the real thread off with
// setUseRealClockThread(false) before launch.
#include "engine/base/Application.h"

#include <string>
#include <vector>

class GameApp : public eng::Application {
  public:
    GameApp();
    ~GameApp() override;
    eng::GLContextAttrs initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Body of the clock thread: one tick per second, forever.
    static void TimeThread();

    // One second of the clock thread's work, without sleeping.
    static void tickClockOnce();
    // Whether launch starts the real clock thread (default true). The thread
    // is started at most once per process.
    static void setUseRealClockThread(bool on);

    // Screen classification of the launch sequence.
    struct ScreenClass {
        bool tall = false;
        int offY = 0; // extra design height beyond 1280 on a tall screen
    };
    static ScreenClass classifyScreen(int widthPx, int heightPx);

    // The resources launch cannot do without: the splash's layout and the
    // price table (a resource root without them is not the game's).
    static std::vector<std::string> startupResources();
};
