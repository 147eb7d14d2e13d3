/*
 * Reads the time from a replaceable source, kept in a function-local static so that it exists
 * before its first use.
 */
#include "game/state/WallClock.h"

namespace {
std::function<time_t()>& source()
{
    static std::function<time_t()> s;
    return s;
}
} // namespace

time_t WallClock::now()
{
    auto& s = source();
    return s ? s() : std::time(nullptr);
}

void WallClock::set(std::function<time_t()> s)
{
    source() = std::move(s);
}
