#pragma once
// The game's application object: launch sequence, lifecycle hooks and the
// one-second clock thread.
#include "engine/base/Application.h"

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
};
