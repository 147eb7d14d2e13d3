/*
 * Sets the engine's log threshold from the flag or the environment and passes the back ends'
 * messages on to that log. applyLogLevel() has to run before routeBackendLogs(), which reads the
 * threshold to decide how much SDL should emit.
 */
#include "desktop/LogSetup.h"

#include "engine/base/Log.h"

#if HOOKLY_HAVE_SDL
#include <SDL.h>
#endif
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#ifdef HOOKLY_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

#if HOOKLY_HAVE_SDL
void sdlOutput(void*, int, SDL_LogPriority priority, const char* message)
{
    // SDL's priorities rise with severity, so critical messages count as errors here. The text
    // goes through "%s" because a percent sign in it must not be read as a format.
    eng::logAt(priority >= SDL_LOG_PRIORITY_ERROR ? eng::LogLevel::Info : eng::LogLevel::Debug, "sdl: %s", message);
}
#endif

#ifdef HOOKLY_HAVE_ALSA
// ALSA prints every probe it fails (a machine without a sound card gets eight
// lines before SDL gives up); SDL's own summary is the line that matters.
void alsaOutput(const char* file, int line, const char* function, int err, const char* fmt, ...)
{
    // Skips the formatting when nobody would see the result.
    if (!eng::logEnabled(eng::LogLevel::Debug)) return;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    eng::logAt(eng::LogLevel::Debug, "alsa: %s:%d (%s) %s", file, line, function, buf);
}
#endif

} // namespace

bool applyLogLevel(const std::string& flag, std::string& error)
{
    std::string name = flag;
    const char* from = "--log-level";
    if (name.empty()) {
        const char* env = std::getenv("HOOKLY_LOG");
        // An unset or empty variable is no error: the threshold stays as it was.
        if (!env || !*env) return true;
        name = env;
        from = "HOOKLY_LOG";
    }
    eng::LogLevel level;
    if (!eng::parseLogLevel(name, level)) {
        error = std::string("bad ") + from + " '" + name + "' (error, warn, info or debug)";
        return false;
    }
    eng::setLogLevel(level);
    return true;
}

void routeBackendLogs()
{
#if HOOKLY_HAVE_SDL
    SDL_LogSetOutputFunction(sdlOutput, nullptr);
    // Below debug, SDL keeps its own priorities.
    if (eng::logEnabled(eng::LogLevel::Debug)) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
#endif
#ifdef HOOKLY_HAVE_ALSA
    snd_lib_error_set_handler(alsaOutput);
#endif
}
