#pragma once
// One log line per refused host call, so a host that misuses the natives is
// told what it did; a host that repeats the same mistake every frame or on
// every touch does not flood the log: after the first lines only every
// 500th refusal is written, with the running count.
#include <atomic>

class RefusalLog {
  public:
    static constexpr int kAlwaysLogged = 20;
    static constexpr int kThenEvery = 500;

    void note(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int count() const { return count_.load(std::memory_order_relaxed); }

  private:
    std::atomic<int> count_{0};
};
