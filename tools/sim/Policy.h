#pragma once
// A bot policy: what it buys, whether it watches the rewarded videos the
// game offers, and how often and how long it plays. Policies decide only;
// the game's own screens and rules do the rest.
#include <optional>
#include <string>

struct Policy {
    // Sessions are spread over the waking day, 08:00 to 22:00.
    static constexpr int kDayStart = 8 * 3600, kDayEnd = 22 * 3600;
    enum class Buying {
        Cheapest,  // the cheapest upgrade it can afford
        LineFirst, // saves for the line; hooks only once the line is at its last level
    };
    std::string name;
    Buying buying = Buying::Cheapest;
    bool watchesVideos = false;
    int sessionsPerDay = 4;
    int sessionMinutes = 20;

    // "greedy", "saver", "video-lover", "casual" or "casual:NxM" (N
    // sessions a day of M minutes, each followed by at least a minute away
    // within the waking day); nothing for an unknown name.
    static std::optional<Policy> byName(const std::string& name);
    static const char* namesHelp();

    enum class Upgrade { None, Line, Hook };
    // What to buy now with `coins`, given the next prices (negative: none).
    Upgrade chooseUpgrade(long long coins, long long linePrice, long long hookPrice) const;
};
