/*
 * Turns a policy's text name into settings and picks the next upgrade from them. byName() cuts the
 * name at its colons: the first piece selects a preset, and each later piece goes through
 * readPart(), which overwrites fields, so a later part wins over an earlier one. One unreadable
 * piece makes the whole name fail. chooseUpgrade() needs only the buying rule and the numbers
 * passed in.
 */
#include "tools/sim/Policy.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The number must fill the whole text: strtod stops at the "x" of "0.5x", so `end` is not at the
// terminator and the text is refused. NaN fails both range tests. `out` is written even on
// failure.
bool toChance(const std::string& s, double lo, double hi, double& out)
{
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0' && out >= lo && out <= hi;
}

bool readVideos(const std::string& list, Policy::Videos& v)
{
    if (list == "none") {
        v = {};
        return true;
    }
    if (list == "all") {
        v = {1, 1, 1, 1, 1, 0.2};
        return true;
    }
    // Starting from zero makes the list replace the preset's chances: "video-lover:videos=win"
    // watches at "win" only.
    v = {};
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, '+');) {
        const size_t at = item.find('@');
        double chance = 1;
        if (at != std::string::npos && !toChance(item.substr(at + 1), 0, 1, chance)) return false;
        const std::string place = item.substr(0, at);
        double* slot = place == "win"        ? &v.win
                       : place == "newfish"  ? &v.newFish
                       : place == "box"      ? &v.box
                       : place == "aquarium" ? &v.aquarium
                       : place == "lives"    ? &v.lives
                       : place == "store"    ? &v.store
                                             : nullptr;
        // An unknown place is refused, and so is the empty item in "win++box".
        if (!slot) return false;
        *slot = chance;
    }
    return true;
}

bool readPart(const std::string& part, Policy& p)
{
    int n = 0, m = 0;
    char tail = 0;
    // The extra %c catches trailing text: "3x15" converts two fields, "3x15m" three and is
    // refused. Each session and a minute away must fit its share of the 50,400-second day: with 4
    // sessions that is 12,600 seconds, so at most 209 minutes.
    if (std::sscanf(part.c_str(), "%dx%d%c", &n, &m, &tail) == 2)
        if (n >= 1 && n <= 24 && m >= 1 && (m + 1) * 60 <= (Policy::kDayEnd - Policy::kDayStart) / n) {
            p.sessionsPerDay = n;
            p.sessionMinutes = m;
            return true;
        }
    const size_t eq = part.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = part.substr(0, eq), value = part.substr(eq + 1);
    if (key == "buy" && (value == "cheapest" || value == "line")) {
        p.buying = value == "line" ? Policy::Buying::LineFirst : Policy::Buying::Cheapest;
        return true;
    }
    if (key == "videos") return readVideos(value, p.videos);
    if (key == "skill") return toChance(value, 0, 1, p.skill);
    if (key == "react") return toChance(value, 0.1, 10, p.reactSeconds);
    if (key == "lives" && (value == "quit" || value == "wait")) {
        p.outOfLives = value == "quit" ? Policy::OutOfLives::Quit : Policy::OutOfLives::Wait;
        return true;
    }
    return false;
}

} // namespace

std::optional<Policy> Policy::byName(const std::string& name)
{
    Policy p;
    p.name = name;
    std::stringstream in(name);
    std::string base;
    std::getline(in, base, ':');
    if (base == "saver") {
        p.buying = Buying::LineFirst;
    } else if (base == "video-lover") {
        readVideos("all", p.videos);
    } else if (base == "casual") {
        p.sessionsPerDay = 2;
        p.sessionMinutes = 10;
    } else if (base != "greedy") {
        return std::nullopt;
    }
    for (std::string part; std::getline(in, part, ':');)
        if (!readPart(part, p)) return std::nullopt;
    // getline yields no empty piece after a final colon, so "greedy:" would pass without this
    // test. An empty piece in the middle already fails in readPart() for want of "=".
    if (!name.empty() && name.back() == ':') return std::nullopt;
    return p;
}

// This text repeats the names and ranges that byName(), readPart() and readVideos() accept, so it
// has to change with them.
const char* Policy::namesHelp()
{
    return "greedy (cheapest affordable upgrade), saver (line first), video-lover (as greedy, takes every\n"
           "video offered and visits the store's video after one round in five), casual (2 sessions a day of\n"
           "10 minutes); then any of :NxM (N sessions a day of M minutes), :buy=cheapest|line,\n"
           ":videos=none|all|PLACE[@CHANCE]+... (win, newfish, box, aquarium, lives, store), :skill=0..1,\n"
           ":react=SECONDS, :lives=quit|wait. Example: saver:videos=win@0.5+store@0.1:skill=0.8:3x15";
}

// A negative price means nothing is left to buy. With 200 coins, a line at 500 and a hook at 100,
// LineFirst buys nothing and keeps saving, while Cheapest takes the hook.
Policy::Upgrade Policy::chooseUpgrade(long long coins, long long linePrice, long long hookPrice) const
{
    const bool line = linePrice >= 0 && coins >= linePrice;
    const bool hook = hookPrice >= 0 && coins >= hookPrice;
    if (buying == Buying::LineFirst) {
        if (line) return Upgrade::Line;
        // Hooks wait until the line has no further level.
        return hook && linePrice < 0 ? Upgrade::Hook : Upgrade::None;
    }
    // Equal prices go to the line.
    if (line && hook) return linePrice <= hookPrice ? Upgrade::Line : Upgrade::Hook;
    if (line) return Upgrade::Line;
    if (hook) return Upgrade::Hook;
    return Upgrade::None;
}
