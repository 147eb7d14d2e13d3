#pragma once
// A bot policy: what it buys, which rewarded videos it watches (a chance per
// placement), how it plays (skill, reaction time, what it does out of lives)
// and how often and how long it plays. Policies decide only; the game's own
// screens and rules do the rest.
#include <optional>
#include <string>

struct Policy {
    // Sessions are spread over the waking day, 08:00 to 22:00.
    static constexpr int kDayStart = 8 * 3600, kDayEnd = 22 * 3600;
    enum class Buying {
        Cheapest,  // the cheapest upgrade it can afford
        LineFirst, // saves for the line; hooks only once the line is at its last level
    };
    // Chance (0 to 1) of taking the video each placement offers.
    struct Videos {
        double win = 0;      // the round result's double coins
        double newFish = 0;  // the new-fish screen's ten-fold coins
        double box = 0;      // the treasure box's lives or gold hook
        double aquarium = 0; // collecting the aquarium pool (at a session's start, then every 10 rounds)
        double lives = 0;    // the lives popup, when out of lives
        double store = 0;    // the store's 50,000 coins: a visit after a round, and the gold popup
        bool any() const { return win > 0 || newFish > 0 || box > 0 || aquarium > 0 || lives > 0 || store > 0; }
    };
    enum class OutOfLives {
        Quit, // ends the session
        Wait, // stays in the game until a life comes back (the timed refill) while its minutes last
    };

    std::string name;
    Buying buying = Buying::Cheapest;
    Videos videos;
    // 0: steers at the nearest fish and never sees a bomb; 1: sees every
    // bomb and boss in its way in time and steers round it, at full speed.
    double skill = 0.5;
    double reactSeconds = 0.7; // median pause before each press
    OutOfLives outOfLives = OutOfLives::Wait;
    int sessionsPerDay = 4;
    int sessionMinutes = 20;

    // "greedy", "saver", "video-lover" or "casual", then any of
    // ":NxM" (N sessions a day of M minutes, each followed by at least a
    // minute away within the waking day), ":buy=cheapest|line",
    // ":videos=none|all|PLACE[@CHANCE]+…" (win, newfish, box, aquarium,
    // lives, store), ":skill=S", ":react=SECONDS", ":lives=quit|wait";
    // nothing for a name it cannot read.
    static std::optional<Policy> byName(const std::string& name);
    static const char* namesHelp();

    enum class Upgrade { None, Line, Hook };
    // What to buy now with `coins`, given the next prices (negative: none).
    Upgrade chooseUpgrade(long long coins, long long linePrice, long long hookPrice) const;
};
