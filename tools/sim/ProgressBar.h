#pragma once
// One line on the terminal that redraws itself: sessions done of all,
// rounds, rounds per second and the time left.
#include <chrono>
#include <cstdio>

class ProgressBar {
  public:
    explicit ProgressBar(long totalSessions, bool enabled);
    // Redraws at most a few times a second (or always when `force`).
    void update(long sessionsDone, long rounds, bool force = false);
    void finish(long sessionsDone, long rounds);

  private:
    long total_;
    bool enabled_;
    bool tty_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};
