#pragma once
// A virtual local wall clock for reproducible runs: it starts at a given
// local time and advances one second every 60 frames. While installed, the
// game's WallClock reads it, and the program (not a sleeping thread) runs the
// once-per-second clock tick each time it advances.
#include <atomic>
#include <ctime>
#include <string>

class VirtualClock {
  public:
    // "YYYY-MM-DD HH:MM:SS" in local time; false when the text is not one.
    static bool parseLocalTime(const std::string& text, time_t& out);

    explicit VirtualClock(time_t start) : now_(start) {}
    // Makes WallClock read this clock (until uninstall()).
    void install();
    void uninstall();
    time_t now() const { return now_.load(std::memory_order_relaxed); }
    // One frame passed; true when that completed a second (tick due). The
    // clock stops at the last second time_t holds.
    bool frame();
    // Moves the clock by `seconds`; the caller runs the ticks the jump skipped.
    // False, with the clock unmoved, when the time would leave what time_t
    // holds (the year 2038 where it has 32 bits, as on 32-bit arm).
    bool advance(long seconds);

  private:
    std::atomic<time_t> now_;
    int frames_ = 0;
};
