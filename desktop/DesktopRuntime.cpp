/*
 * Runs a desktop session from start to end: prepare() sets up resources, folders, the save lock,
 * the host and the output, run() launches the game and plays the script and frames, and the
 * destructor takes everything down in dependency order. Input is queued on the Director, step()
 * advances the game by one frame, and present() puts the drawn scene in the window. present(),
 * syncRenderer() and screenshot() go by which renderer exists. shown_, the rectangle the picture
 * fills in the window, is also what turns mouse and finger positions back into design coordinates.
 */
#include "desktop/DesktopRuntime.h"

#include "engine/scene/FrameStepper.h"
#if HOOKLY_HAVE_SDL
#include "desktop/GameWindow.h"
#endif
#include "desktop/HostOverlay.h"
#include "desktop/ResourceLocator.h"
#include "desktop/SaveLock.h"
#include "desktop/ScriptRunner.h"
#include "desktop/UrlOpener.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/PngWriter.h"
#include "engine/backend/headless/SoftwareRenderer.h"
#if HOOKLY_HAVE_SDL
#include "engine/backend/sdl/SdlRenderer.h"
#endif
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "game/app/GameApp.h"
#include "game/state/uiRms.h"
#ifdef HOOKLY_HAVE_CURL
#include "engine/backend/curl/CurlHttpClient.h"
#endif
#if HOOKLY_HAVE_GLES && HOOKLY_HAVE_SDL
#include "desktop/GlesWindow.h"
#include "engine/backend/gles/GlesRenderer.h"
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::Director;

namespace {
std::atomic<bool> g_signalled{false};
// A signal handler may do very little, so this one just sets the flag; the frame loops poll it and
// leave in the normal way, with the save still to come.
void onSignal(int)
{
    g_signalled.store(true);
}

#ifdef HOOKLY_HAVE_CURL
// The HTTP client is installed as a plain pointer, so the destructor clears the instance before it
// frees this owner.
std::unique_ptr<eng::CurlHttpClient> g_http;
#endif

// Creates the folder with its parents if needed. A creation error is not reported by itself: the
// two checks that follow decide, so a folder that already exists passes.
bool writableDir(const std::string& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return false;
    return access(dir.c_str(), W_OK) == 0;
}
} // namespace

// started_ is taken here, so the start-up time logged by noteFirstFrame() includes prepare() and
// the game's launch.
DesktopRuntime::DesktopRuntime(const Options& options) : opt_(options), started_(std::chrono::steady_clock::now()) {}

// Reached for every frame, from present() in a window and from step() in a headless run; the flag
// lets the first one log.
void DesktopRuntime::noteFirstFrame()
{
    if (firstFrameNoted_) return;
    firstFrameNoted_ = true;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    eng::logAt(eng::LogLevel::Info, "startup: first frame after %lld ms", static_cast<long long>(ms.count()));
}

DesktopRuntime::~DesktopRuntime()
{
    // Drop the scene while the Director's managers are still alive (static
    // destruction would tear them down first).
    Director::getInstance()->reset();
    // The Director was given a plain pointer to the renderer, so it has to let go before the
    // renderers are destroyed below.
    Director::getInstance()->setRenderer(nullptr);
    if (clock_) clock_->uninstall();
    audio_.close();
    setHost(nullptr);
#ifdef HOOKLY_HAVE_CURL
    eng::HttpClient::setInstance(nullptr);
    g_http.reset();
#endif
    host_.reset();
#if HOOKLY_HAVE_SDL
    sdlRenderer_.reset();
    // The window's place is read from the live window, so this comes before SDL_DestroyWindow.
    if (window_) GameWindow::remember(window_, folders_.state);
#ifdef HOOKLY_HAVE_GLES
    gles_.reset();
#endif
    // Children go before their owners: the texture belongs to the SDL renderer, and the renderer
    // to the window.
    if (softTexture_) SDL_DestroyTexture(softTexture_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlVideo_) SDL_Quit();
#endif
    // The game has saved for the last time.
    lock_.reset();
    std::error_code ec;
    // The temporary save goes last, after the lock on the data folder is released. The error code
    // keeps a failed removal from throwing out of the destructor.
    if (!folders_.temporary.empty()) fs::remove_all(folders_.temporary, ec);
}

// Returns 0 to go on and 2 to stop. Only Busy stops the start; any other state of the lock lets
// the game run.
int DesktopRuntime::lockTheSave()
{
    lock_ = std::make_unique<SaveLock>(folders_.data);
    if (lock_->state() != SaveLock::State::Busy) return 0;
    std::string why = "the save in '" + folders_.data + "' is in use by " + lock_->holder() +
                      ": close that game first (or give another folder with --save-dir)";
    std::fprintf(stderr, "hookly: %s\n", why.c_str());
#if HOOKLY_HAVE_SDL
    // Started from a menu, the terminal is nowhere to be seen.
    if (!opt_.headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Hookly is already running", why.c_str(), nullptr);
#endif
    return 2;
}

// Returns 0 when the session is ready. Bad resources, a save in use or a bad --clock give 2; no
// player folder, no WAV file or no window gives 1. Members set before a failure are left to the
// destructor.
int DesktopRuntime::prepare()
{
    std::error_code ec;
    std::vector<std::string> tried;
    std::string found = findResourceDir(opt_.resDir, &tried);
    if (found.empty()) {
        std::string list;
        for (const std::string& t : tried)
            list += "\n  " + t;
        std::fprintf(stderr, "hookly: resource directory not found; looked in:%s\ngive it with --res DIR\n",
                     list.c_str());
        return 2;
    }
    // Made absolute so that it no longer depends on the current directory: ./res found from
    // /opt/game becomes /opt/game/res.
    std::string res = fs::absolute(found, ec).lexically_normal().string();
    eng::logAt(eng::LogLevel::Info, "resources: %s", res.c_str());
    auto* files = eng::FileUtils::getInstance();
    if (!files->setResourceLocation(res)) {
        std::fprintf(stderr, "hookly: cannot read the resources at %s\n", res.c_str());
        return 2;
    }
    // Checked before anything is written: a wrong --res must not start a
    // game that would save over the player's progress with empty tables.
    if (std::vector<std::string> missing = missingResources(GameApp::startupResources()); !missing.empty()) {
        std::string names;
        for (const std::string& m : missing)
            names += (names.empty() ? "" : ", ") + m;
        std::fprintf(stderr, "hookly: '%s' is not the game's resource folder: it lacks %s\ngive it with --res DIR\n",
                     res.c_str(), names.c_str());
        return 2;
    }

    std::string error;
    folders_ = choosePlayerFolders(opt_, error);
    if (folders_.data.empty()) {
        std::fprintf(stderr, "hookly: %s\n", error.c_str());
        return 1;
    }
    if (!folders_.temporary.empty())
        eng::logAt(eng::LogLevel::Info, "save: headless without --save-dir: playing on a temporary save in %s",
                   folders_.temporary.c_str());
    if (int moved = moveFromOldPlace(folders_))
        eng::logAt(eng::LogLevel::Info, "save: moved %d file(s) of the window's place and the cache to %s and %s",
                   moved, folders_.state.c_str(), folders_.cache.c_str());
    // A read-only folder gives a warning and not an error: the game can be played, but its
    // progress is lost.
    if (!writableDir(folders_.data))
        eng::log("save: directory '%s' is not writable; progress will not be kept", folders_.data.c_str());
    files->setWritablePath(folders_.data);
    files->setCachePath(folders_.cache);
    // Taken before launch() runs any game code, so a second game stops here before its own
    // start-up can touch the save.
    if (int code = lockTheSave()) return code;

    // Without a seed, each start draws other random numbers. launch() seeds again with a fixed
    // seed once the game has started.
    std::srand(opt_.hasSeed ? opt_.seed : static_cast<unsigned>(std::time(nullptr)));

    // Without --clock, clock_ stays null and step() leaves the game's clock alone.
    if (!opt_.clock.empty()) {
        time_t start = 0;
        if (!VirtualClock::parseLocalTime(opt_.clock, start)) {
            std::string why = "bad --clock '" + opt_.clock + "' (expected \"YYYY-MM-DD HH:MM:SS\")";
            std::fputs(tryHelp(why).c_str(), stderr);
            return 2;
        }
        clock_ = std::make_unique<VirtualClock>(start);
        clock_->install();
        // The program ticks the clock itself, every 60 frames.
        GameApp::setUseRealClockThread(false);
    }

    auto view = eng::View::create(eng::Size(static_cast<float>(opt_.screenW), static_cast<float>(opt_.screenH)));
    Director::getInstance()->setView(view.get());

    host_ = std::make_unique<DesktopHost>(!opt_.headless);
    // A yes in the exit dialog just asks for the end; the frame loop then stops and run() still
    // reaches finish(), where the game saves.
    host_->onQuitConfirmed = [this] { requestQuit(); };
    setHost(host_.get());
    const bool launch = !opt_.headless;
    // launch is captured by value because the opener is called long after this function has
    // returned.
    eng::Application::setUrlOpener([launch](const std::string& url) { return openUrlWithSystem(url, launch); });

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

#ifdef HOOKLY_HAVE_CURL
    // Headless runs stay offline and deterministic unless --net is given.
    if (!opt_.headless || opt_.net) {
        g_http = std::make_unique<eng::CurlHttpClient>();
        eng::HttpClient::setInstance(g_http.get());
    }
#endif
    if (opt_.headless) {
        // Nothing is drawn but the odd screenshot: images stay undecoded.
        eng::TextureCache::getInstance()->setKeepPixels(false);
        // No audio device; with --audio-out the mixer writes a WAV file.
        if (!opt_.audioOut.empty() && !audio_.openWav(opt_.audioOut)) return 1;
        return 0;
    }
#if HOOKLY_HAVE_SDL
    if (!openWindow()) return 1;
    // The result is not checked: without a sound device the game runs on, silent.
    audio_.openDevice();
    return 0;
#else
    std::fprintf(stderr, "hookly: this build has no window; run it with --headless\n");
    return 1;
#endif
}

#if HOOKLY_HAVE_SDL

bool DesktopRuntime::openWindow()
{
    // SDL's value 1 means linear filtering for scaled textures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Stops SDL from making mouse events out of touches, which would deliver one finger twice, as
    // a mouse and as a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    sdlVideo_ = true; // SDL_Quit is due even when the window fails
    // Only "auto" may fall back to SDL's renderer. A GLES2 renderer asked for by name fails with a
    // message instead.
    if (opt_.renderer != "sdl") return openGlesWindow(opt_.renderer == "auto");
    return openSdlWindow();
}

bool DesktopRuntime::openSdlWindow()
{
    window_ = GameWindow::open(opt_, folders_.state);
    if (!window_) return false;
    // Presents wait for the display's refresh (no tearing), unless told not to.
    const Uint32 vsync = opt_.noVsync ? 0 : SDL_RENDERER_PRESENTVSYNC;
    // An accelerated renderer is tried first, then SDL's software one with the same vsync choice.
    // If that second one is what we get, SDL is used just to show a finished picture.
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!sdl_) {
        std::fprintf(stderr, "hookly: cannot create a renderer (%s)\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    eng::logAt(eng::LogLevel::Info, "render: SDL renderer '%s' (vsync %s)", info.name,
               (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "on" : "off");
    // Without a GPU backend, our own rasteriser gives correct clipping and
    // is uploaded to the window once per presented frame.
    if (std::string(info.name) == "software") {
        eng::logAt(eng::LogLevel::Info, "render: no accelerated renderer; using the software rasteriser");
        softRenderer_ = std::make_unique<eng::SoftwareRenderer>(opt_.screenW, opt_.screenH, 1.0f, 1.0f);
        Director::getInstance()->setRenderer(softRenderer_.get());
    } else {
        sdlRenderer_ = std::make_unique<eng::SdlRenderer>(sdl_);
        sdlRenderer_->setDrawToWindow(true);
        Director::getInstance()->setRenderer(sdlRenderer_.get());
    }
    return true;
}

// orSdl tells whether a missing GLES2 driver or context may end in openSdlWindow(). Having no
// display at all ends both ways, since SDL_Renderer needs one too.
bool DesktopRuntime::openGlesWindow(bool orSdl)
{
#ifdef HOOKLY_HAVE_GLES
    // GL attributes are set between SDL's video start-up and the window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fputs(GameWindow::noDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), SDL_GetError())
                       .c_str(),
                   stderr);
        return false;
    }
    Uint32 flags = GlesWindow::prepareAttributes();
    // Without a GLES2 driver the window itself could not be made: ask first.
    std::string error;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = SDL_GetError();
    } else {
        window_ = GameWindow::open(opt_, folders_.state, flags);
        if (!window_) return false; // no display: SDL_Renderer would have none either
        gles_ = std::make_unique<GlesWindow>();
        if (gles_->open(window_, !opt_.noVsync, error)) {
            Director::getInstance()->setRenderer(gles_->renderer());
            return true;
        }
        // The GL side goes before its window. The window was made with GLES2 flags, so it is
        // dropped as well, and openSdlWindow() makes a new one.
        gles_.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!orSdl) {
        std::fprintf(stderr, "hookly: cannot draw through GLES2 (%s); try --renderer sdl\n", error.c_str());
        return false;
    }
    eng::logAt(eng::LogLevel::Info, "render: no GLES2 context here (%s); drawing through SDL_Renderer", error.c_str());
    // The attributes and the EGL hint were set for GLES2 and would otherwise still apply to the
    // window and renderer that SDL makes next.
    SDL_GL_ResetAttributes();
    SDL_ResetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
    return openSdlWindow();
#else
    if (orSdl) return openSdlWindow();
    std::fprintf(stderr, "hookly: this build has no GLES2 renderer; try --renderer sdl\n");
    return false;
#endif
}
#endif

bool DesktopRuntime::launch(eng::Application& app)
{
    // Set before the game starts, because enterBackground() and enterForeground() do nothing while
    // it is null.
    app_ = &app;
    // Gives the renderer its frame size and scale before the game's start-up code runs.
    syncRenderer();
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "hookly: the game failed to start\n");
        return false;
    }
    // Start-up may seed the generator from the time; a fixed seed wins.
    if (opt_.hasSeed) std::srand(opt_.seed);
    return true;
}

int DesktopRuntime::run(eng::Application& app)
{
    if (!launch(app)) return 1;
    int code = 0;
    if (!opt_.script.empty()) {
        code = ScriptRunner(*this).runFile(opt_.script);
        if (code != 0) return code;
    }
    // A frame count runs just that many frames, after the script if there is one. Without a count,
    // a headless script run ends with its script, while a window stays open after it.
    if (!quit_) {
        if (opt_.frames >= 0)
            runFrames(opt_.frames);
        else if (opt_.script.empty() || !opt_.headless)
            runFrames(-1); // until the window is closed (or a signal, headless)
    }
    // A failed screenshot changes the exit code but does not skip finish(), so the game still
    // saves.
    if (!opt_.screenshot.empty() && !screenshot(opt_.screenshot)) code = 1;
    finish();
    return code;
}

// Hands the view's frame size and scale to whichever renderer exists. It is called before drawing,
// so a view that has changed since the last frame is picked up. GLES2 reports its shown rectangle
// here, the other two in present().
void DesktopRuntime::syncRenderer()
{
    eng::View* v = Director::getInstance()->getView();
    if (!v) return;
    int w = static_cast<int>(v->getFrameSize().width), h = static_cast<int>(v->getFrameSize().height);
    if (softRenderer_) softRenderer_->resize(w, h, v->getScaleX(), v->getScaleY());
#if HOOKLY_HAVE_SDL
    if (sdlRenderer_) sdlRenderer_->setFrame(w, h, v->getScaleX(), v->getScaleY());
#ifdef HOOKLY_HAVE_GLES
    if (gles_) shown_ = gles_->setFrame(w, h, v->getScaleX(), v->getScaleY());
#endif
#endif
}

// Advances the game by one frame. With draw false the logic runs alone, and the caller draws once
// after several steps.
void DesktopRuntime::step(bool draw)
{
    if (clock_ && clock_->frame()) GameApp::tickClockOnce();
    Director* d = Director::getInstance();
    // While the Director is not animating the scene stands still, but the clock above and the
    // sound below go on, so a WAV file stays in step with the frames: 60 steps of 800 frames make
    // one second.
    if (d->isAnimating()) {
        syncRenderer();
        if (draw)
            d->mainLoopStep();
        else
            d->stepWithoutDrawing();
        if (opt_.headless) noteFirstFrame();
        showSaveNotice();
    }
    // Queued after this frame's work, so the next frame sees them.
    for (const Pending& p : afterNext_)
        d->queueInput(p.type, p.id, p.pos);
    afterNext_.clear();
    audio_.step();
}

void DesktopRuntime::queueNow(Director::InputType type, int id, eng::Vec2 p)
{
    Director::getInstance()->queueInput(type, id, p);
}

// Lets a script put a press and its release in different frames: a press given to queueNow() is
// handled in the coming step, a release given here in the one after.
void DesktopRuntime::queueAfterNextFrame(Director::InputType type, int id, eng::Vec2 p)
{
    afterNext_.push_back({type, id, p});
}

bool DesktopRuntime::quitRequested() const
{
    return quit_ || g_signalled.load();
}

// Runs n frames, or until quitting when n is negative.
void DesktopRuntime::runFrames(long long n)
{
    // A counted headless run doesn't wait for real time: it steps as fast as it can, and its frame
    // count depends on n and not on the machine's speed.
    if (opt_.headless && n >= 0) {
        for (long long i = 0; i < n && !quitRequested(); ++i)
            step();
        // Kept in quit_, so a caller sees a signal as an ordinary wish to quit.
        if (g_signalled.load()) quit_ = true;
        return;
    }
    using clk = std::chrono::steady_clock;
    eng::FrameStepper stepper;
    auto last = clk::now();
    long long done = 0;
    while ((n < 0 || done < n) && !quit_) {
#if HOOKLY_HAVE_SDL
        if (sdlVideo_) pumpEvents();
#endif
        if (g_signalled.load()) quit_ = true;
        auto now = clk::now();
        // Turns the real time since the last pass into a number of whole steps, which may be 0 on
        // a fast pass or several after a slow one.
        int k = stepper.advance(std::chrono::duration<double>(now - last).count());
        last = now;
        // Every step's logic, one drawing: only the last one is seen.
        int ran = 0;
        // The limit is checked for each step: with k at 3, n at 2 and one frame done, a single
        // step runs. A quit raised by the game also stops the catching up.
        for (; ran < k && (n < 0 || done < n) && !quit_; ++ran, ++done)
            step(false);
        if (ran > 0) {
            Director::getInstance()->drawScene();
            present();
        }
        // Drawing, and waiting for the display with vsync, count towards
        // the next step: sleeping the whole step again would miss a refresh.
        const double spent = std::chrono::duration<double>(clk::now() - now).count();
        // With 16 ms to the next step and 10 ms spent, this sleeps 6 ms. After 20 ms the
        // difference is negative, and the maximum makes it no sleep at all.
        std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, stepper.untilNext() - spent)));
    }
}

void DesktopRuntime::present()
{
#if HOOKLY_HAVE_SDL
#ifdef HOOKLY_HAVE_GLES
    if (gles_) {
        // Every caller has just drawn the scene (a swap leaves the back
        // buffer undefined, so nothing may present without drawing).
        gles_->present();
        noteFirstFrame();
        return;
    }
#endif
    if (sdlRenderer_) {
        shown_ = sdlRenderer_->present();
        noteFirstFrame();
        return;
    }
    // Headless runs without a frame count come through here too; they have neither a window nor
    // softRenderer_, so nothing is shown.
    if (!softRenderer_ || !sdl_) return;
    int w = softRenderer_->width(), h = softRenderer_->height();
    int tw = 0, th = 0;
    if (softTexture_) SDL_QueryTexture(softTexture_, nullptr, nullptr, &tw, &th);
    // The texture is kept from frame to frame and made anew when the frame size changes, since the
    // upload below must match it exactly.
    if (!softTexture_ || tw != w || th != h) {
        if (softTexture_) SDL_DestroyTexture(softTexture_);
        softTexture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    }
    if (!softTexture_) return;
    // The last argument is the length of a row in bytes: four for each RGBA pixel.
    SDL_UpdateTexture(softTexture_, nullptr, softRenderer_->pixels().data(), w * 4);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    // The smaller ratio fits the whole frame into the window, and the rest is split into equal
    // bars. A 720 × 1280 frame in a 1000 × 1000 output gives s = 0.78125, so shown_ is 562 × 1000
    // at x = 219, y = 0.
    float s = std::min(static_cast<float>(ow) / w, static_cast<float>(oh) / h);
    shown_ = {0, 0, static_cast<int>(w * s), static_cast<int>(h * s)};
    shown_.x = (ow - shown_.w) / 2;
    shown_.y = (oh - shown_.h) / 2;
    // The whole output is cleared to black first, which paints the bars beside the picture.
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, softTexture_, nullptr, &shown_);
    SDL_RenderPresent(sdl_);
    noteFirstFrame();
#endif
}

#if HOOKLY_HAVE_SDL

// Mouse positions come in window points, which on a high-DPI display are fewer than the pixels
// drawn. With GLES2 there is no sdl_, so the pixel size is asked from the GL window.
eng::Vec2 DesktopRuntime::windowToDesign(int x, int y) const
{
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (sdl_)
        SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    else
        SDL_GL_GetDrawableSize(window_, &ow, &oh);
    return mapWindowToDesign(eng::Vec2(static_cast<float>(x), static_cast<float>(y)),
                             eng::Size(static_cast<float>(ww), static_cast<float>(wh)),
                             eng::Size(static_cast<float>(ow), static_cast<float>(oh)), shown_,
                             *Director::getInstance()->getView());
}

// Works from its arguments alone. Example: a 500 × 500 window with a 1000 × 1000 output, showing a
// 720 × 1280 frame as 562 × 1000 at x = 219. The point (250, 250) becomes output pixel (500, 500),
// then (500 − 219) · 720 / 562 = 360 and 500 · 1280 / 1000 = 640, the middle of the frame. The
// lower bound of 1 avoids dividing by zero while a size is still 0.
eng::Vec2 DesktopRuntime::mapWindowToDesign(eng::Vec2 p, eng::Size window, eng::Size output, const SDL_Rect& shown,
                                            const eng::View& view)
{
    // Window points → output pixels (high-DPI) → frame pixels → design.
    float ox = p.x * output.width / std::max(1.0f, window.width);
    float oy = p.y * output.height / std::max(1.0f, window.height);
    float fx =
        (ox - static_cast<float>(shown.x)) * view.getFrameSize().width / static_cast<float>(std::max(1, shown.w));
    float fy =
        (oy - static_cast<float>(shown.y)) * view.getFrameSize().height / static_cast<float>(std::max(1, shown.h));
    return view.frameToDesign({fx, fy});
}

// Gives SDL's finger ids, which can be large numbers, small touch ids from 1 up in order of
// arrival. 0 is left to the mouse.
int DesktopRuntime::fingerId(SDL_FingerID f)
{
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == f) return static_cast<int>(i) + 1;
    fingers_.push_back(f);
    return static_cast<int>(fingers_.size());
}

void DesktopRuntime::pumpEvents()
{
    using T = Director::InputType;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Minimising often brings a focus loss as well; the inBackground_ check makes the
            // second call do nothing, and the same goes for the way back.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                enterBackground();
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                enterForeground();
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED && paused_)
                drawPaused();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Events that SDL made from a touch are skipped, as the finger cases below handle
            // touches.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                queueNow(T::TouchDown, 0, windowToDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Movement without the button held is no touch, so hovering sends nothing to the game.
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                queueNow(T::TouchMove, 0, windowToDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press seen here, so each TouchUp of the mouse has its
            // TouchDown.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                queueNow(T::TouchUp, 0, windowToDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            // SDL gives finger positions as fractions of the window: 0.5 across a window 720 wide
            // is x = 360.
            eng::Vec2 p = windowToDesign(static_cast<int>(e.tfinger.x * ww), static_cast<int>(e.tfinger.y * wh));
            int id = fingerId(e.tfinger.fingerId);
            T type = e.type == SDL_FINGERDOWN ? T::TouchDown : e.type == SDL_FINGERUP ? T::TouchUp : T::TouchMove;
            queueNow(type, id, p);
            // Forgets the finger once it is lifted. If SDL uses the same finger id again,
            // fingerId() treats it as a new touch with a new number.
            if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(id - 1)] = -1;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11 && e.type == SDL_KEYDOWN && !e.key.repeat) {
                GameWindow::toggleFullscreen(window_);
                break;
            }
            // Escape, Backspace and a real back key all act as the phone's back key. Repeats from
            // a held key are dropped, so one press closes one thing.
            if ((k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) && !e.key.repeat) {
                // The back key closes the host's own dialog first; the game
                // sees it only when none is open (so it never stacks two).
                if (e.type == SDL_KEYDOWN && host_->closeOpenDialog()) {
                    swallowBackUp_ = true;
                    break;
                }
                // The release belonging to a press that closed a dialog is kept back too, or the
                // game would get a KeyUp without its KeyDown.
                if (e.type == SDL_KEYUP && swallowBackUp_) {
                    swallowBackUp_ = false;
                    break;
                }
                queueNow(e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, eng::KEY_BACK, {});
            }
            break;
        }
        default:
            break;
        }
    }
}
#endif

// Does nothing before launch() or when already in the background, so the window events and
// finish() can all call it freely.
void DesktopRuntime::enterBackground()
{
    if (inBackground_ || !app_) return;
    inBackground_ = true;
    // Touches still held are cancelled first, as their releases may not arrive while the window is
    // away.
    Director::getInstance()->getEventDispatcher().cancelAllTouches();
    app_->applicationDidEnterBackground();
    audio_.setPaused(true);
#if HOOKLY_HAVE_SDL
    // In a window the player should see why nothing moves (not when leaving).
    if (window_ && !finished_) showPaused();
#endif
}

// Undoes enterBackground(): the overlay leaves the scene and the sound comes back before the game
// is told to go on.
void DesktopRuntime::enterForeground()
{
    if (!inBackground_ || !app_) return;
    inBackground_ = false;
    hidePaused();
    audio_.setPaused(false);
    app_->applicationWillEnterForeground();
}

void DesktopRuntime::showPaused()
{
    eng::Scene* scene = Director::getInstance()->getRunningScene();
    if (paused_ || !inBackground_ || !scene) return;
    paused_ = HostOverlay::createPaused();
    // One level above the host's dialogs, so an open dialog doesn't cover the pause notice.
    scene->addChild(paused_.get(), HostOverlay::kZOrder + 1);
    drawPaused();
}

void DesktopRuntime::drawPaused()
{
    // The game is stopped; draw its last scene once more with the overlay.
    syncRenderer();
    Director::getInstance()->drawScene();
    present();
}

void DesktopRuntime::hidePaused()
{
    if (!paused_) return;
    // The overlay may have lost its parent already if the scene dropped it; the reference is
    // cleared either way.
    if (paused_->getParent()) paused_->removeFromParent();
    paused_ = nullptr;
}

void DesktopRuntime::showSaveNotice()
{
    // Called after each animated step, so the common case ends here: no save problem, or a notice
    // already answered.
    if (saveNoticeSeen_ || uiRms::saveProblem().empty()) return;
    eng::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // The notice is already on this scene, waiting for its tap.
    if (saveNotice_ && saveNotice_->getParent() == scene) return;
    // A new scene (the splash gives way to the home) gets a new notice: the
    // old scene's cleanup took the touch listener of the last one.
    if (saveNotice_ && saveNotice_->getParent()) saveNotice_->removeFromParent();
    saveNotice_ = HostOverlay::createNotice({"save_unreadable", "save_kept", "save_not_saved", "", "tap_to_go_on"},
                                            [this](bool) { saveNoticeSeen_ = true; });
    scene->addChild(saveNotice_.get(), HostOverlay::kZOrder);
}

// Draws the current scene again and writes it as a PNG; false when the pixels can't be read or the
// file can't be written. The game doesn't advance.
bool DesktopRuntime::screenshot(const std::string& path)
{
    eng::View* v = Director::getInstance()->getView();
    Director* d = Director::getInstance();
    syncRenderer();
#if HOOKLY_HAVE_SDL
    if (sdlRenderer_) {
        // Offscreen, at the frame's size; the next frame goes to the window again.
        sdlRenderer_->setDrawToWindow(false);
        d->drawScene();
        // Put back before the pixels are read, so a failed read can't leave later frames drawing
        // offscreen.
        sdlRenderer_->setDrawToWindow(true);
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        return sdlRenderer_->readPixels(px, w, h) && eng::writePng(path, w, h, px);
    }
#ifdef HOOKLY_HAVE_GLES
    // What the window shows (the frame as fitted into it).
    if (gles_) {
        // Drawn afresh, since the back buffer's contents are undefined after the last swap.
        d->drawScene();
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        return gles_->readPixels(px, w, h) && eng::writePng(path, w, h, px);
    }
#endif
#endif
    // Headless, or the software window: rasterise the current scene.
    eng::SoftwareRenderer r(static_cast<int>(v->getFrameSize().width), static_cast<int>(v->getFrameSize().height),
                            v->getScaleX(), v->getScaleY());
    eng::Renderer* old = d->getRenderer();
    d->setRenderer(&r);
    d->drawScene();
    // r lives on this function's stack, so the Director must get its own renderer back before the
    // return.
    d->setRenderer(old);
    return eng::writePng(path, r.width(), r.height(), r.pixels());
}

// Runs once, however often it is called. If the game is already in the background, it was told so
// then, and it isn't told again.
void DesktopRuntime::finish()
{
    if (finished_) return;
    // Set before enterBackground(), which would otherwise put up the pause overlay on the way out.
    finished_ = true;
    // Leaving is going to the background for good: the game saves there.
    if (!inBackground_) enterBackground();
}
