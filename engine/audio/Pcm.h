#pragma once
// Sound as the mixer plays it: interleaved stereo 16-bit samples at the
// sound's own rate (the mixer resamples to its output rate as it plays).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct Pcm {
    int rate = 0;                 // frames per second
    std::vector<int16_t> samples; // left, right, left, right, …
    size_t frames() const { return samples.size() / 2; }
};

} // namespace eng
