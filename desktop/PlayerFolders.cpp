/*
 * Decides where a player's files go and brings files from the older shared layout to their present
 * folders. An explicit folder wins over the temporary one of a headless run, and that over the XDG
 * places. The standard flag set here is what later allows moveFromOldPlace() to touch anything.
 */
#include "desktop/PlayerFolders.h"

#include "desktop/Options.h"
#include "desktop/WindowMemory.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

std::string xdgFolder(const char* variable, const char* fallback)
{
    // XDG asks to ignore relative values.
    const char* v = std::getenv(variable);
    // The test for a leading slash turns away empty values as well as relative ones.
    if (v && *v == '/') return std::string(v) + "/hookly";
    const char* home = std::getenv("HOME");
    // Without HOME the path starts at the current directory, as in "./.cache/hookly".
    return std::string(home && *home ? home : ".") + "/" + fallback + "/hookly";
}

PlayerFolders choosePlayerFolders(const Options& opt, std::string& error)
{
    PlayerFolders f;
    if (!opt.saveDir.empty()) {
        f.data = f.state = f.cache = opt.saveDir;
        return f;
    }
    if (opt.headless) {
        std::string pattern = (fs::temp_directory_path() / "hookly-headless-XXXXXX").string();
        // mkdtemp creates the folder and writes its real name over the X's, so pattern holds the
        // final path afterwards.
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a temporary save folder in " + fs::temp_directory_path().string() +
                    "; give one with --save-dir DIR";
            return f;
        }
        f.data = f.state = f.cache = f.temporary = pattern;
        return f;
    }
    f.data = xdgFolder("XDG_DATA_HOME", ".local/share");
    f.state = xdgFolder("XDG_STATE_HOME", ".local/state");
    f.cache = xdgFolder("XDG_CACHE_HOME", ".cache");
    f.standard = true;
    return f;
}

int moveFromOldPlace(const PlayerFolders& folders)
{
    if (!folders.standard) return 0;
    // The window's place, the configuration document and its pictures.
    static const std::regex cached(R"((config_\d+\.json|icon_\d+\.png|ad_full_\d+\.png))");
    int moved = 0;
    std::error_code ec;
    // With the error code, a missing data folder gives an empty loop instead of an exception, and
    // the result is 0.
    for (const fs::directory_entry& e : fs::directory_iterator(folders.data, ec)) {
        std::string name = e.path().filename().string();
        std::string to;
        if (name == WindowMemory::kFileName)
            to = folders.state;
        else if (std::regex_match(name, cached))
            to = folders.cache;
        // Passes over unknown names, such as the save itself, and folders that coincide, where a
        // file is already in its place.
        if (to.empty() || to == folders.data || !e.is_regular_file(ec)) continue;
        fs::path target = fs::path(to) / name;
        std::error_code step;
        fs::create_directories(to, step);
        // The old file stays where it is in this case and is not counted.
        if (fs::exists(target, step)) continue;
        fs::rename(e.path(), target, step);
        if (step) { // another file system: copy, then drop the old one
            if (!fs::copy_file(e.path(), target, step)) continue;
            fs::remove(e.path(), step);
        }
        ++moved;
    }
    return moved;
}
