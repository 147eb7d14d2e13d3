#pragma once
// Turns elapsed wall time into whole fixed steps (60 per second): time is
// accumulated, each whole step is run, and after a stall at most kMaxCatchUp
// steps are run so the game slows down rather than racing.
#include <algorithm>

class FrameStepper {
  public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxCatchUp = 4;

    // Adds `elapsed` seconds; returns how many steps to run now.
    int advance(double elapsed)
    {
        acc_ = std::min(acc_ + std::max(0.0, elapsed), kStep * kMaxCatchUp + kStep * 0.5);
        int n = 0;
        while (acc_ >= kStep && n < kMaxCatchUp) {
            acc_ -= kStep;
            ++n;
        }
        return n;
    }
    // Seconds until the next step is due (what the loop may sleep).
    double untilNext() const { return std::max(0.0, kStep - acc_); }

  private:
    double acc_ = 0;
};
