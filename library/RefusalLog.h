#pragma once
// One log line per refused host call, so a host that misuses the natives is
// told what it did; a host that repeats the same mistake every frame or on
// every touch does not flood the log. The limit is per kind of refusal (its
// text): the first lines of each kind are written, then every 500th of that
// kind with its running count, so one mistake repeated never hides another.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class RefusalLog {
  public:
    static constexpr int kAlwaysLogged = 20;
    static constexpr int kThenEvery = 500;
    // Kinds told apart; further kinds share one count.
    static constexpr size_t kMaxKinds = 64;

    void note(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Every refusal so far, of any kind.
    int count() const { return count_.load(std::memory_order_relaxed); }

  private:
    struct Kind {
        uint64_t hash = 0;
        int seen = 0;
    };
    // The count of this kind after one more.
    int countKind(uint64_t hash);

    std::atomic<int> count_{0};
    std::mutex mutex_;
    std::array<Kind, kMaxKinds> kinds_{};
    size_t kindsUsed_ = 0;
    int others_ = 0;
};
