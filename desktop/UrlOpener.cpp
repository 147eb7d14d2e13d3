#include "desktop/UrlOpener.h"

#include "engine/base/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

bool openUrlWithSystem(const std::string& url, bool launch)
{
    eng::log("open url: %s", url.c_str());
    if (!launch) return true;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        eng::log("open url: cannot start xdg-open");
        return false;
    }
    // Reap the opener without blocking the game.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}
