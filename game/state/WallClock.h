#pragma once
// The wall clock the game reads for days, stamps and the life refill.
// Tests and the desktop program's virtual clock replace it; by default it is
// the system clock.
#include <ctime>
#include <functional>

class WallClock {
  public:
    // Seconds since the epoch, from the installed source.
    static time_t now();
    // Installs a source; an empty function restores the system clock.
    static void set(std::function<time_t()> source);
};
