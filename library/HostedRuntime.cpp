/*
 * Runs one game session at a time as a state machine: stage_ says how far the session is, sized_
 * and paused_ whether it can draw and take input, and engine_ guards all three. Lifecycle calls
 * test these fields first and return early when the moment is wrong. Input takes another path: it
 * is queued in input_ under that object's own lock, and drawFrame turns it from surface pixels
 * into design coordinates before stepping the director. The director draws through the renderer of
 * surface_, so it is detached before that surface is renewed or released.
 */
#include "library/HostedRuntime.h"

#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/particle/ParticleSystemQuad.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::Director;

HostedRuntime::HostedRuntime(RendererFactory makeRenderer, Clock clock, ApplicationFactory newApplication)
    : makeRenderer_(std::move(makeRenderer)), clock_(std::move(clock)), newApplication_(std::move(newApplication))
{
}

// The epoch of a steady clock is arbitrary, so only differences between two readings mean
// anything.
int64_t HostedRuntime::monotonicNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

HostedRuntime::~HostedRuntime() = default;

// Takes the engine lock, so it can wait for a running frame. False again after shutdown.
bool HostedRuntime::launched() const
{
    std::lock_guard<std::mutex> lock(engine_);
    return stage_ == Stage::Launched;
}

// Reads stage_ without locking: the caller must already hold engine_. Initialised counts as not
// running, because the game launches only with the first accepted size.
const char* HostedRuntime::notRunning() const
{
    switch (stage_) {
    case Stage::Created:
        return "before init";
    case Stage::Initialised:
        return "before the first surfaceChanged";
    case Stage::ShutDown:
        return "after shutdown";
    case Stage::Launched:
        break;
    }
    return nullptr;
}

bool HostedRuntime::onFrameThread(const char* call)
{
    // Until surfaceCreated has run, frameThread_ is the default id, which equals no running
    // thread.
    if (std::this_thread::get_id() == frameThread_) return true;
    refusals_.note("%s refused: not on the thread that called surfaceCreated", call);
    return false;
}

// Called from both surfaceChanged and resume, since either may be the last condition to come true:
// a surface sized during a pause opens input only at resume, and a resume without a sized surface
// leaves that to surfaceChanged.
void HostedRuntime::openInput()
{
    if (stage_ == Stage::Launched && sized_ && !paused_) input_.open(width_, height_);
}

bool HostedRuntime::init(const std::string& resourceDir, const std::string& writableDir)
{
    std::lock_guard<std::mutex> lock(engine_);
    if (stage_ == Stage::Initialised || stage_ == Stage::Launched) {
        refusals_.note("init refused: init was already called");
        return false;
    }
    // A failure further down leaves the stage at Created, so the host can call init again and the
    // caches are not emptied twice.
    if (stage_ == Stage::ShutDown) startAfresh();
    // Fetched after startAfresh, which may have put a new application object in place of the last
    // session's.
    app_ = eng::Application::getInstance();
    if (!app_) {
        refusals_.note("init refused: no application object (the library initialisation did not run)");
        return false;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (resourceDir.empty() || !files->setResourceLocation(resourceDir)) {
        refusals_.note("init refused: resource directory '%s' not found (nor a zip archive and a folder in it)",
                       resourceDir.c_str());
        return false;
    }
    std::error_code ec;
    // The error code overload does not throw; its result is left to the checks below, which also
    // cover a directory that already existed. An unusable save directory is only logged, and init
    // goes on.
    fs::create_directories(writableDir, ec);
    if (writableDir.empty() || !fs::is_directory(writableDir, ec) || access(writableDir.c_str(), W_OK) != 0)
        eng::log("save: directory '%s' is not writable; progress will not be kept", writableDir.c_str());
    files->setWritablePath(writableDir);
    audio_.start();
    stage_ = Stage::Initialised;
    // Replaces the reason left by an earlier shutdown, so refused touches name the present cause.
    input_.close("before the first surfaceChanged");
    return true;
}

// Runs under init's lock. The renderer needs no care here, because shutdown has already released
// surface_.
void HostedRuntime::startAfresh()
{
    // What the last session cached belongs to its resources and its GL
    // context, both gone.
    eng::TextureCache::getInstance()->removeAll();
    eng::LayoutLoader::clearCache();
    eng::ParticleSystemQuad::clearCache();
    Director::getInstance()->reset();
    Director::getInstance()->setView(nullptr);
    // Without a factory the existing application object serves the new session too.
    if (newApplication_) newApplication_();
    stage_ = Stage::Created;
    sized_ = false;
    paused_ = false;
    width_ = height_ = 0;
    frameThread_ = {};
    eng::logAt(eng::LogLevel::Info, "host: a new start in this process");
}

// Settings are accepted both before init and between init and the first size. The change runs with
// engine_ held, and that mutex is not recursive, so it must not call a method of this class that
// locks it.
bool HostedRuntime::beforeLaunch(const char* call, const std::function<bool()>& change)
{
    std::lock_guard<std::mutex> lock(engine_);
    if (stage_ == Stage::Launched || stage_ == Stage::ShutDown) {
        refusals_.note("%s refused: %s", call, stage_ == Stage::ShutDown ? "after shutdown" : "after launch");
        return false;
    }
    return change();
}

void HostedRuntime::surfaceCreated()
{
    std::lock_guard<std::mutex> lock(engine_);
    if (stage_ == Stage::Created || stage_ == Stage::ShutDown) {
        refusals_.note("surfaceCreated refused: %s", notRunning());
        return;
    }
    // The thread that creates the surface owns its GL context: frames come from it.
    frameThread_ = std::this_thread::get_id();
    // The renderer object is made once per session; when the GL context is made anew, the same
    // object gets surfaceCreated again.
    if (!surface_) {
        surface_ = makeRenderer_();
        eng::logAt(eng::LogLevel::Info, "render: drawing through the %s renderer", surface_->name());
    }
    surface_->surfaceCreated();
    // The size of the new surface is known only with the next surfaceChanged.
    sized_ = false;
    // Nothing may draw through the old surface's objects; surfaceChanged hands the renderer back
    // once the size is known.
    Director::getInstance()->setRenderer(nullptr);
}

void HostedRuntime::surfaceChanged(int w, int h)
{
    std::lock_guard<std::mutex> lock(engine_);
    if (stage_ == Stage::Created || stage_ == Stage::ShutDown) {
        refusals_.note("surfaceChanged refused: %s", notRunning());
        return;
    }
    if (!surface_) {
        refusals_.note("surfaceChanged refused: before surfaceCreated");
        return;
    }
    // Checked before the size, and before launch, so that the game loads on the thread that owns
    // the GL context.
    if (!onFrameThread("surfaceChanged")) return;
    if (w < 1 || h < 1 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) {
        refusals_.note("surfaceChanged refused: %d x %d pixels is not a surface size", w, h);
        return;
    }
    Director* d = Director::getInstance();
    if (stage_ == Stage::Initialised) {
        // Launch reads the frame size before it sets a design size.
        auto view = eng::View::create(eng::Size(static_cast<float>(w), static_cast<float>(h)));
        d->setView(view.get());
        if (!app_->applicationDidFinishLaunching()) eng::log("host: the game failed to start");
        // Set even when the launch reported failure, so a later size does not launch a second time
        // in this session.
        stage_ = Stage::Launched;
        stepper_.restart();
    } else if (w != width_ || h != height_) {
        eng::logAt(eng::LogLevel::Info, "host: surface is now %d x %d pixels; the launch layout is fitted into it", w,
                   h);
    }
    // The launch frame and its design size stay; only where it is shown changes.
    eng::View* view = d->getView();
    const eng::Size frame = view->getFrameSize();
    // Launched at 1080 x 2400 and then turned to 2400 x 1080, the first two arguments stay 1080
    // and 2400; only the last two change.
    fit_ = SurfaceFit::of(static_cast<int>(frame.width), static_cast<int>(frame.height), w, h);
    surface_->surfaceChanged(fit_, h, view->getScaleX(), view->getScaleY());
    d->setRenderer(surface_->renderer());
    width_ = w;
    height_ = h;
    sized_ = true;
    // Comes last because it reads the stage, sized_ and the new width and height.
    openInput();
}

void HostedRuntime::drawFrame(int64_t frameTimeNs)
{
    std::lock_guard<std::mutex> lock(engine_);
    if (const char* why = notRunning()) {
        refusals_.note("drawFrame refused: %s", why);
        return;
    }
    if (!sized_) {
        refusals_.note("drawFrame refused: no surface (surfaceCreated and surfaceChanged come first)");
        return;
    }
    if (!onFrameThread("drawFrame")) return;
    if (paused_) {
        refusals_.note("drawFrame refused: paused");
        return;
    }
    Director* d = Director::getInstance();
    // A zero or negative frame time falls back to the clock.
    const int steps = stepper_.stepsAt(frameTimeNs > 0 ? frameTimeNs : clock_());
    if (steps > 0) {
        // Input waits for a frame that steps, so a step sees it once.
        input_.take(events_);
        // Positions are converted here rather than on arrival, so they use the fit of the frame
        // that consumes them. Key events carry 0, 0 through the same conversion.
        eng::View* view = d->getView();
        for (const InputQueue::Event& e : events_)
            d->queueInput(e.type, e.id, view->frameToDesign(fit_.toFrame({e.xPx, e.yPx})));
    }
    // A step may stop the animation: if the first of three does, the other two are skipped and the
    // frame is still drawn.
    for (int i = 0; i < steps && d->isAnimating(); ++i)
        d->stepWithoutDrawing();
    // Every frame draws: the host shows whatever the surface holds.
    d->drawScene();
}

// Does not take the engine lock, so the host's UI thread is not held up by a long frame.
void HostedRuntime::touch(TouchPhase phase, int pointerId, float xPx, float yPx)
{
    input_.touch(phase, pointerId, xPx, yPx);
}

void HostedRuntime::backKey()
{
    input_.backKey();
}

void HostedRuntime::pause()
{
    std::lock_guard<std::mutex> lock(engine_);
    if (const char* why = notRunning()) {
        refusals_.note("pause refused: %s", why);
        return;
    }
    if (paused_) {
        refusals_.note("pause refused: already paused");
        return;
    }
    paused_ = true;
    audio_.setPaused(true);
    // Closing drops touches the game has not seen yet; cancelAllTouches then ends those it has. A
    // finger held through the pause must begin again after resume, as its moves are refused.
    input_.close("paused");
    Director::getInstance()->getEventDispatcher().cancelAllTouches();
    app_->applicationDidEnterBackground();
}

void HostedRuntime::resume()
{
    std::lock_guard<std::mutex> lock(engine_);
    if (const char* why = notRunning()) {
        refusals_.note("resume refused: %s", why);
        return;
    }
    if (!paused_) {
        refusals_.note("resume refused: not paused");
        return;
    }
    paused_ = false;
    stepper_.restart(); // the time away is not played
    audio_.setPaused(false);
    app_->applicationWillEnterForeground();
    openInput();
}

void HostedRuntime::shutdown()
{
    std::lock_guard<std::mutex> lock(engine_);
    if (stage_ == Stage::ShutDown) {
        refusals_.note("shutdown refused: already shut down");
        return;
    }
    input_.close("after shutdown");
    Director* d = Director::getInstance();
    // A paused game has already had its background hook and its touches cancelled, so neither is
    // repeated.
    if (stage_ == Stage::Launched && !paused_) {
        d->getEventDispatcher().cancelAllTouches();
        app_->applicationDidEnterBackground();
    }
    stage_ = Stage::ShutDown;
    audio_.stop();
    d->reset();
    d->setRenderer(nullptr);
    // GL objects can only be deleted on the thread whose context made them.
    if (surface_ && std::this_thread::get_id() != frameThread_) surface_->contextLost();
    // Released only after the director has let go of the scene and the renderer, which would
    // otherwise point into a destroyed surface.
    surface_.reset();
    eng::logAt(eng::LogLevel::Info, "host: shut down");
}
