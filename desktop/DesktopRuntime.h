#pragma once
// The desktop program's runtime: files, window or headless target, audio,
// the host, the application's lifecycle and the fixed-step frame loop.
// Windowed, frames are paced at 60 per second by wall time (sleeping between
// steps); headless, frames run back to back. Closing the window, the end of
// --frames and the script's quit all leave the same way: the background
// callback (the game saves), then exit 0. A build without SDL (the cross
// builds) has no window: it is the --headless program.
#include "desktop/DesktopAudio.h"
#include "desktop/DesktopHost.h"
#include "desktop/HostOverlay.h"
#include "desktop/Options.h"
#include "desktop/PlayerFolders.h"
#include "desktop/VirtualClock.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#if HOOKLY_HAVE_SDL
#include <SDL.h>
#endif
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Application;
class SdlRenderer;
class SoftwareRenderer;
} // namespace eng

class GlesWindow;
class SaveLock;

class DesktopRuntime {
  public:
    explicit DesktopRuntime(const Options& options);
    ~DesktopRuntime();

    // Everything before the game: files, window, renderer, audio, host,
    // clock. Returns 0, or the exit code to leave with (message printed).
    int prepare();
    // Launches `app` and runs until the end; returns the exit code.
    int run(eng::Application& app);
    // The two ends of run() for drivers of their own (the simulator):
    // launch (false: message printed), then runFrames and input, then
    // finish, which leaves to the background (the game saves).
    bool launch(eng::Application& app);
    void finish();

    // --- used by the script runner ---------------------------------------
    // Runs n frames (paced when windowed; input events are still read).
    void runFrames(long long n);
    // Queues input delivered at the next frame / the frame after it.
    void queueNow(eng::Director::InputType type, int id, eng::Vec2 p);
    void queueAfterNextFrame(eng::Director::InputType type, int id, eng::Vec2 p);
    void enterBackground();
    void enterForeground();
    bool screenshot(const std::string& path);
    DesktopHost& host() { return *host_; }
    VirtualClock* clock() { return clock_.get(); }
    // The script's quit, the window's close or SIGTERM/SIGINT: every long
    // command checks it between its steps, so the run ends (and saves) soon.
    bool quitRequested() const;

#if HOOKLY_HAVE_SDL
    // A point of the window (SDL window coordinates) → design coordinates,
    // given the window's size in points and pixels and where the frame is
    // shown in it (letterboxed).
    static eng::Vec2 mapWindowToDesign(eng::Vec2 p, eng::Size window, eng::Size output, const SDL_Rect& shown,
                                       const eng::View& view);
#endif
    void requestQuit()
    {
        quit_ = true;
    }

  private:
    // One fixed step; `draw` false leaves drawing to the caller (catch-up).
    void step(bool draw = true);
    void present();
    void syncRenderer();
#if HOOKLY_HAVE_SDL
    bool openWindow();
    bool openSdlWindow();
    // The GLES2 window; with orSdl, the SDL_Renderer one when no GLES2
    // context can be made here (logged once).
    bool openGlesWindow(bool orSdl);
    void pumpEvents();
    eng::Vec2 windowToDesign(int x, int y) const;
    int fingerId(SDL_FingerID f);
#endif
    // 0, or 2 when another game holds the save (message shown).
    int lockTheSave();
    // The paused overlay shown while the window has lost focus.
    void showPaused();
    void drawPaused();
    void hidePaused();
    // Tells the player, once, that the save cannot be read and this game is
    // not saved; kept above whichever scene runs until it is tapped.
    void showSaveNotice();
    // Logs the time from construction to the first presented frame, once.
    void noteFirstFrame();

    Options opt_;
    eng::Application* app_ = nullptr;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<VirtualClock> clock_;
    std::unique_ptr<eng::SoftwareRenderer> softRenderer_; // software window fallback
    DesktopAudio audio_;
#if HOOKLY_HAVE_SDL
    std::unique_ptr<eng::SdlRenderer> sdlRenderer_;
#ifdef HOOKLY_HAVE_GLES
    std::unique_ptr<GlesWindow> gles_; // --renderer gles
#endif
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* softTexture_ = nullptr;
    SDL_Rect shown_{0, 0, 1, 1}; // where the frame sits in the window's output pixels
    bool sdlVideo_ = false;
#endif
    PlayerFolders folders_;
    std::unique_ptr<SaveLock> lock_;
    eng::RefPtr<HostOverlay> paused_;
    eng::RefPtr<HostOverlay> saveNotice_;
    bool saveNoticeSeen_ = false;
    bool swallowBackUp_ = false; // the back key's release after it closed a dialog

    struct Pending {
        eng::Director::InputType type;
        int id;
        eng::Vec2 pos;
    };
    std::vector<Pending> afterNext_;
#if HOOKLY_HAVE_SDL
    std::vector<SDL_FingerID> fingers_;
    bool mouseDown_ = false;
#endif
    bool inBackground_ = false;
    bool quit_ = false;
    bool finished_ = false;
    std::chrono::steady_clock::time_point started_;
    bool firstFrameNoted_ = false;
};
