// Peak resident memory of the game's window against a bare GLES2 window, in
// one run, so both see the same display and GL driver (under a software GL
// driver the textures, the shader compiler and the frame buffers all count).
// Each runs in a child process and its peak comes from wait4:
//  - bare: an SDL window of 720 × 1280 with the game's GLES2 attributes
//    (GlesWindow::prepareAttributes), cleared and presented 300 times;
//  - game: `hookly` in a 720 × 1280 window at line level 60 (a save made by
//    a headless run that agrees to the terms), on the home screen, then a
//    whole round (cast, fall, rise, result).
// Counters: bare_MiB, game_MiB, ratio = game / bare (goal: at most 1.5).
// HOOKLY_EXE=… in the environment runs another build of the program (to
// compare before and after in one run). It needs a display with room for the window:
//   xvfb-run -a -s "-screen 0 800x1400x24" build/release/bench/bench_window_memory
#include "desktop/GlesWindow.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Peak RSS of the finished child `pid` in MiB; negative when it failed.
double peakOfChild(pid_t pid)
{
    int status = 0;
    rusage use{};
    if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(use.ru_maxrss) / 1024.0;
}

int bareWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const Uint32 flags = GlesWindow::prepareAttributes();
    SDL_Window* window =
        SDL_CreateWindow("bare GLES2", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    for (int frame = 0; frame < 300; ++frame) {
        SDL_PumpEvents();
        glClearColor(0.1f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

pid_t runHookly(const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    // HOOKLY_EXE in the environment measures another build of the program.
    const char* other = std::getenv("HOOKLY_EXE");
    std::string exe = other && *other ? other : HOOKLY_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> own = args;
    for (std::string& a : own)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Quiet: the audio device and the log are not what is measured.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execv(exe.c_str(), argv.data());
    _exit(127);
}

// A save past the privacy terms at line level 60 (the save's int at byte 223,
// little-endian; see game/state/uiRms.cpp), as bench/idle/measure.sh makes.
bool makeSave(const fs::path& dir)
{
    std::ofstream(dir / "agree.txt") << "frames 200\ntap-node Button_0\nframes 60\nquit\n";
    const std::string save = (dir / "save").string();
    if (peakOfChild(runHookly(
            {"--headless", "--res", HOOKLY_RES_DIR, "--save-dir", save, "--script", (dir / "agree.txt").string()})) < 0)
        return false;
    std::fstream db(dir / "save" / "hookly_rms_db", std::ios::in | std::ios::out | std::ios::binary);
    const char line60[4] = {60, 0, 0, 0};
    db.seekp(223);
    db.write(line60, sizeof line60);
    return static_cast<bool>(db);
}

void BM_WindowRss(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("hookly_bench_memory_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "round.txt") << "frames 240\ntap-node Panel_page_2/Button_4\nframes 90\n"
                                        "drag 360 500 600 500 30\nframes 1000\nquit\n";
    double bare = -1, game = -1;
    const bool saved = makeSave(dir);
    for (auto _ : state) {
        if (!saved) continue;
        pid_t pid = fork();
        if (pid == 0) _exit(bareWindow());
        bare = peakOfChild(pid);
        game = peakOfChild(runHookly({"--res", HOOKLY_RES_DIR, "--save-dir", (dir / "save").string(), "--window",
                                      "720x1280", "--script", (dir / "round.txt").string()}));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!saved) return state.SkipWithError("cannot make the save (hookly --headless failed)");
    if (bare < 0) return state.SkipWithError("no bare GLES2 window (no display?)");
    if (game < 0) return state.SkipWithError("hookly's window failed");
    state.counters["bare_MiB"] = bare;
    state.counters["game_MiB"] = game;
    state.counters["ratio"] = game / bare;
}
BENCHMARK(BM_WindowRss)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
