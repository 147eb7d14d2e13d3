#pragma once
// Where one player's files live. By default they follow the XDG base
// directories: the save in $XDG_DATA_HOME/hookly, the window's place in
// $XDG_STATE_HOME/hookly, the cached remote configuration in
// $XDG_CACHE_HOME/hookly. --save-dir DIR keeps all three in DIR (a player
// folder of its own); headless runs without it play in a temporary folder,
// removed at exit, so a script never rewrites the player's real save.
#include <string>

struct Options;

struct PlayerFolders {
    std::string data, state, cache;
    std::string temporary; // not empty: a folder of our own, removed at exit
    bool standard = false; // the XDG places (the only ones with an older layout)
};

// Empty `data` when no temporary folder could be made (error says why).
PlayerFolders choosePlayerFolders(const Options& opt, std::string& error);

// Earlier versions kept the window's place and the cache beside the save:
// moves what is found there to its own folder, once (what already exists at
// the new place wins). Returns the number of files moved.
int moveFromOldPlace(const PlayerFolders& folders);

// $<variable>/hookly, else ~/<fallback>/hookly.
std::string xdgFolder(const char* variable, const char* fallback);
