#pragma once
// The command line of the hookly program.
#include <string>

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool noVsync = false; // present at once rather than with the display (benchmarks)
    bool net = false;     // headless runs use the network (otherwise the offline recorder)
    std::string resDir;   // empty: found beside the program (see ResourceLocator)
    std::string saveDir;  // empty: the XDG folders, or a temporary one headless (PlayerFolders)
    int windowW = 450, windowH = 800;
    bool hasWindowSize = false;   // --window given (otherwise the remembered size wins)
    int screenW = 0, screenH = 0; // 0: the window size
    std::string logLevel;         // empty: $HOOKLY_LOG, else warn
    bool hasSeed = false;
    unsigned seed = 0;
    std::string clock;     // "YYYY-MM-DD HH:MM:SS", empty: the real clock
    long long frames = -1; // -1: run until closed
    std::string screenshot;
    std::string script;
    std::string audioOut; // with --headless: the mixer's output as a WAV file
    // Windowed drawing: "sdl" (SDL_Renderer, on any SDL backend, with the
    // software rasteriser as fallback), "gles" (our GLES2 renderer on an
    // OpenGL ES 2 context: the Android drawing path), or "auto": gles, and
    // sdl where no GLES2 context can be made (gles measured faster).
    std::string renderer = "auto";
};

// The largest --window and --screen side (a screenshot is screen-sized):
// 4096 × 4096 RGBA is 64 MB.
inline constexpr int kMaxWindowSide = 4096;

enum class ParseResult { Run, Help, Version, Error };

// Fills `out`; on Error, `error` says what was wrong. A value follows its
// flag as the next argument or after '=' ("--window=450x800").
ParseResult parseOptions(int argc, char** argv, Options& out, std::string& error);
const char* usageText();
// What a wrong command line prints: the one error, then where the usage is.
std::string tryHelp(const std::string& error);
// "WxH" with both parts positive.
bool parseSize(const std::string& s, int& w, int& h);
