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

// Drops the frames before the first one louder than `threshold` (on either
// side). An MP3 without the encoder's gapless tag starts with the encoder's
// delay, about 50 ms of near-silence that would hold an effect back three
// frames; below 1 % of full scale nothing audible is lost.
inline void trimLeadingSilence(Pcm& pcm, int threshold = 328)
{
    size_t i = 0;
    while (i < pcm.samples.size() && pcm.samples[i] <= threshold && pcm.samples[i] >= -threshold)
        ++i;
    pcm.samples.erase(pcm.samples.begin(), pcm.samples.begin() + static_cast<std::ptrdiff_t>(i & ~size_t(1)));
}

} // namespace eng
