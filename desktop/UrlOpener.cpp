#include "desktop/UrlOpener.h"

#include "engine/base/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

bool openUrlWithSystem(const std::string& url, bool launch)
{
    eng::logAt(eng::LogLevel::Info, "open url: %s", url.c_str());
    if (!launch) return true;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The player pressed a button: when nothing opens, say where to go.
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        eng::log("open url: cannot start xdg-open; open %s in a browser", url.c_str());
        return false;
    }
    // Reap the opener without blocking the game.
    std::thread([pid, url] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
            eng::log("open url: xdg-open could not open it; open %s in a browser", url.c_str());
    }).detach();
    return true;
}
