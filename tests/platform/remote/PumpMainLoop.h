#pragma once
// Steps the Director (which runs posted HTTP completions) until `done` holds
// or the wall-clock bound passes.
#include "engine/scene/Director.h"

#include <chrono>
#include <functional>
#include <thread>

inline bool pumpUntil(const std::function<bool()>& done, int maxMs = 5000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        eng::Director::getInstance()->mainLoopStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Keeps stepping for `ms` (to see that nothing more arrives).
inline void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}
