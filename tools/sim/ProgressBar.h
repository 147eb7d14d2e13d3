#pragma once
// One line on the terminal that redraws itself: sessions done of all,
// rounds, rounds per second and the time left. Progress is counted in
// simulated play minutes, sessions under way included, so the time left
// keeps moving while long sessions run.
#include <chrono>
#include <cstdio>

class ProgressBar {
  public:
    ProgressBar(long totalSessions, double totalMinutes, bool enabled);
    // Redraws at most a few times a second (or always when `force`).
    void update(long sessionsDone, double minutesDone, long rounds, bool force = false);
    void finish(long sessionsDone, double minutesDone, long rounds);

  private:
    long total_;
    double totalMinutes_;
    bool enabled_;
    bool tty_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};
