#pragma once
// The engine driven by a host application, as an Android app drives a game
// engine: the host's frame thread (the GL thread) creates and sizes the
// surface and calls drawFrame; touches and the back key come from any thread
// and are queued for the next frame (InputQueue); pause and resume are the
// lifecycle hooks. The application object (eng::Application) must exist
// before init: the library initialisation creates it when the library loads.
//
// Order of a session: init → surfaceCreated → surfaceChanged (the first one
// launches the game with the surface's size in pixels) → drawFrame … →
// pause / resume … → shutdown; then init may start a new session in the same
// process (an Android app's process outlives its activity). Every call checks that it comes at a sensible
// moment and on a sensible thread; a call that does not is refused with a
// log line (RefusalLog) and changes nothing. The calls that touch the engine
// are serialised by one lock, so pause or shutdown from the host's UI
// thread never runs beside a frame.
#include "engine/scene/FrameStepper.h"

#include "library/HostedAudio.h"
#include "library/InputQueue.h"
#include "library/RefusalLog.h"
#include "library/SurfaceRenderer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {
class Application;
}

class HostedRuntime {
  public:
    static constexpr int kMaxSurfaceSide = 16384;
    using RendererFactory = std::function<std::unique_ptr<SurfaceRenderer>()>;
    // Monotonic nanoseconds, for frames the host gives no time.
    using Clock = std::function<int64_t()>;
    // Makes a fresh application object for a new start after shutdown.
    using ApplicationFactory = std::function<void()>;
    static int64_t monotonicNanos();

    explicit HostedRuntime(RendererFactory makeRenderer = makeSurfaceRenderer, Clock clock = monotonicNanos,
                           ApplicationFactory newApplication = {});
    ~HostedRuntime();

    // Resources are read from resourceDir: the resource tree itself, or a
    // zip archive and the folder in it ("base.apk/assets/res"). The save
    // file goes to writableDir (created when missing). False when the call
    // was refused or resourceDir is neither. After shutdown it starts
    // afresh: a new application object, the engine's caches emptied.
    bool init(const std::string& resourceDir, const std::string& writableDir);
    // On the frame thread, with the surface's GL context (or none) current.
    void surfaceCreated();
    // The first size launches the game; a later one keeps the launch layout
    // and fits it into the new size (SurfaceFit).
    void surfaceChanged(int widthPx, int heightPx);
    // As many fixed 1/60 s steps as the time since the last frame asks
    // (queued input before the first), then one draw. frameTimeNs is the
    // host's frame time (Android's Choreographer gives it); 0 reads the clock.
    void drawFrame(int64_t frameTimeNs = 0);

    void touch(TouchPhase phase, int pointerId, float xPx, float yPx);
    void backKey();

    // The application's background hook (the game saves); frames and input
    // are refused until resume.
    void pause();
    void resume();
    // Saves when not paused, drops the scene and the renderer; every later
    // call is refused.
    void shutdown();

    // Runs `change` under the engine lock while the game has not launched
    // (settings are read at launch); refused afterwards.
    bool beforeLaunch(const char* call, const std::function<bool()>& change);

    // The app's audio thread: the game's sound as 48 kHz interleaved stereo
    // (HostedAudio). Never waits for a frame.
    size_t renderAudio(int16_t* out, size_t frames) { return audio_.render(out, frames); }

    // What the host was refused so far.
    int refusedCalls() const { return refusals_.count(); }
    bool launched() const;

  private:
    enum class Stage { Created, Initialised, Launched, ShutDown };
    // Why a call that needs a running game is refused now, or null.
    const char* notRunning() const;
    bool onFrameThread(const char* call);
    void startAfresh();
    void openInput();

    RendererFactory makeRenderer_;
    Clock clock_;
    ApplicationFactory newApplication_;
    eng::FrameStepper stepper_;
    RefusalLog refusals_;
    InputQueue input_{refusals_};
    HostedAudio audio_;

    mutable std::mutex engine_;
    Stage stage_ = Stage::Created;
    eng::Application* app_ = nullptr;
    std::unique_ptr<SurfaceRenderer> surface_;
    std::thread::id frameThread_;
    bool sized_ = false;
    bool paused_ = false;
    int width_ = 0, height_ = 0;
    SurfaceFit fit_;
    std::vector<InputQueue::Event> events_; // reused every frame
};
