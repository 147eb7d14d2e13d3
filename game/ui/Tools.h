#pragma once
// Random draws and angles. Every draw uses the standard rand(), seeded once
// at launch; tests install their own source of raw values.
#include "engine/base/Types.h"

#include <functional>

class Tools {
  public:
    // 0 when n is 0; otherwise rand() × 2^−31 × n truncated (single
    // precision), n − 1 in place of n: 0 … n − 1 for n > 0.
    static int getRandomInt(int n);
    // Percentage roll: false for p ≤ 0, true for p ≥ 100, otherwise
    // r (0 … 99) ≤ p, so p percent happens (p + 1) times in 100.
    static bool isHappened(int p);
    // Angle from `from` to `to` in radians, −π … π, 0 along +x, positive
    // when `to` is above; 0 for two equal points.
    static double getRad(eng::Vec2 from, eng::Vec2 to);

    // Replaces rand() by a source of values in 0 … RAND_MAX; empty restores it.
    static void setRandomSource(std::function<int()> source);
};
