#pragma once
// What both mixer thread tests play: the game's music (cut short, so it loops
// often) and effects made here, started and stopped by a frame thread while
// an audio thread pulls 10 ms blocks.
#include "engine/audio/Mixer.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<unsigned char> shortMusic()
{
    std::ifstream f(HOOKLY_RES_DIR "/soundfish/bggame.mp3", std::ios::binary);
    std::vector<unsigned char> b{std::istreambuf_iterator<char>(f), {}};
    if (b.size() > 48 * 1024) b.resize(48 * 1024); // about eight seconds
    return b;
}

inline eng::Pcm tone(int period, size_t frames)
{
    eng::Pcm p;
    p.rate = 22050;
    for (size_t i = 0; i < frames; ++i) {
        int16_t s = static_cast<int16_t>((static_cast<int>(i % period) - period / 2) * 200);
        p.samples.push_back(s);
        p.samples.push_back(s);
    }
    return p;
}
