#pragma once
// Turns elapsed real time into whole fixed game steps (60 per second), so
// the game runs at the same speed at any display rate: a 120 Hz display
// runs a step every other frame, a 30 Hz one two steps a frame. After a
// stall at most kMaxCatchUp steps are run, so the game slows down rather
// than spiralling. Time is counted in integer nanoseconds × 60, where one
// step is exactly 1e9, so no rounding drifts over a long session.
#include <algorithm>
#include <cstdint>

namespace eng {

class FrameStepper {
  public:
    static constexpr int kStepsPerSecond = 60;
    static constexpr int kMaxCatchUp = 4;

    // A frame at the host's frame time (nanoseconds on any monotonic
    // clock): how many steps to run now. The first frame, and the first
    // after restart(), runs one step.
    int stepsAt(int64_t frameTimeNs)
    {
        if (!haveLast_ || frameTimeNs < last_) {
            haveLast_ = true;
            last_ = frameTimeNs;
            return 1;
        }
        int64_t elapsed = frameTimeNs - last_;
        last_ = frameTimeNs;
        return advanceNs(elapsed);
    }
    // Adds `elapsed` seconds; returns how many steps to run now.
    int advance(double elapsedSeconds)
    {
        return advanceNs(static_cast<int64_t>(std::max(0.0, std::min(elapsedSeconds, 10.0)) * 1e9));
    }
    // Seconds until the next step is due (what a loop may sleep).
    double untilNext() const
    {
        return static_cast<double>(std::max<int64_t>(0, kUnit - kSlack - acc_)) / kUnit / kStepsPerSecond;
    }
    // Forgets the last frame time (after a pause, time away is not played).
    void restart()
    {
        haveLast_ = false;
        acc_ = 0;
    }

  private:
    static constexpr int64_t kUnit = 1000000000; // one step, in ns × 60
    // A step that is due within this much counts as due now: frame times
    // that a clock rounds land on either side of a step, and a 30 Hz
    // display would otherwise get 1, 3, 2, 2 … steps instead of 2 each.
    static constexpr int64_t kSlack = kUnit / 100;
    static constexpr int64_t kMaxElapsedNs = 10000000000; // 10 s

    int advanceNs(int64_t elapsedNs)
    {
        elapsedNs = std::clamp<int64_t>(elapsedNs, 0, kMaxElapsedNs);
        acc_ = std::min(acc_ + elapsedNs * kStepsPerSecond, kUnit * kMaxCatchUp + kUnit / 2);
        int n = static_cast<int>(std::min<int64_t>((acc_ + kSlack) / kUnit, kMaxCatchUp));
        acc_ -= n * kUnit;
        return n;
    }

    int64_t acc_ = 0;
    int64_t last_ = 0;
    bool haveLast_ = false;
};

} // namespace eng
