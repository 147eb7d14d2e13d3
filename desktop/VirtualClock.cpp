/*
 * Keeps a settable time that the game reads through WallClock, moved by counted frames or by
 * explicit jumps. The time is atomic, so other threads may read it; the frame counter is not, so
 * frame() belongs to one thread.
 */
#include "desktop/VirtualClock.h"

#include "game/state/WallClock.h"

#include <cstdio>

bool VirtualClock::parseLocalTime(const std::string& text, time_t& out)
{
    std::tm tm{};
    char tail = 0;
    // The extra %c catches trailing text: a seventh conversion makes the count differ from 6.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &tail) != 6)
        return false;
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 60 || tm.tm_year < 1970)
        return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    out = std::mktime(&tm);
    return out != static_cast<time_t>(-1);
}

// The callback holds `this`, so call uninstall() before the clock is destroyed.
void VirtualClock::install()
{
    WallClock::set([this] { return now(); });
}

void VirtualClock::uninstall()
{
    WallClock::set({});
}

bool VirtualClock::frame()
{
    if (++frames_ < 60) return false;
    frames_ = 0;
    return advance(1);
}

bool VirtualClock::advance(long seconds)
{
    time_t now = now_.load(std::memory_order_relaxed);
    time_t next = 0;
    // A failed exchange reloads `now`, so the sum and its overflow test are redone from the
    // current time.
    do {
        if (__builtin_add_overflow(now, seconds, &next)) return false;
    } while (!now_.compare_exchange_weak(now, next, std::memory_order_relaxed));
    return true;
}
