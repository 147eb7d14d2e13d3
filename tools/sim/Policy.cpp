#include "tools/sim/Policy.h"

#include <cstdio>

std::optional<Policy> Policy::byName(const std::string& name)
{
    Policy p;
    p.name = name;
    if (name == "greedy") return p;
    if (name == "saver") {
        p.buying = Buying::LineFirst;
        return p;
    }
    if (name == "video-lover") {
        p.watchesVideos = true;
        return p;
    }
    if (name == "casual") {
        p.sessionsPerDay = 2;
        p.sessionMinutes = 10;
        return p;
    }
    int n = 0, m = 0;
    char tail = 0;
    if (std::sscanf(name.c_str(), "casual:%dx%d%c", &n, &m, &tail) == 2 && n >= 1 && n <= 24 && m >= 1 &&
        (m + 1) * 60 <= (kDayEnd - kDayStart) / n) {
        p.sessionsPerDay = n;
        p.sessionMinutes = m;
        return p;
    }
    return std::nullopt;
}

const char* Policy::namesHelp()
{
    return "greedy (cheapest affordable upgrade), saver (line first), video-lover (watches every offered video),\n"
           "casual (2 sessions a day of 10 minutes) or casual:NxM (N sessions a day of M minutes)";
}

Policy::Upgrade Policy::chooseUpgrade(long long coins, long long linePrice, long long hookPrice) const
{
    const bool line = linePrice >= 0 && coins >= linePrice;
    const bool hook = hookPrice >= 0 && coins >= hookPrice;
    if (buying == Buying::LineFirst) {
        if (line) return Upgrade::Line;
        // Hooks wait until the line has no further level.
        return hook && linePrice < 0 ? Upgrade::Hook : Upgrade::None;
    }
    if (line && hook) return linePrice <= hookPrice ? Upgrade::Line : Upgrade::Hook;
    if (line) return Upgrade::Line;
    if (hook) return Upgrade::Hook;
    return Upgrade::None;
}
