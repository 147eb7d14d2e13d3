#pragma once
// The desktop program's sound: the engine's mixer, installed as the audio
// engine, and where its PCM goes — the SDL audio device in a window, or a
// WAV file in game time (--audio-out, headless: 800 frames a step).
// Without either, the mixer is not installed and the headless recorder
// takes the game's calls.
#include "engine/audio/MixerAudioEngine.h"
#include "engine/audio/WavWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class SdlAudioOutput;
}

class DesktopAudio {
  public:
    // One 1/60 s step of game time at the mixer's rate.
    static constexpr size_t kFramesPerStep = eng::Mixer::kRate / 60;

    DesktopAudio();
    ~DesktopAudio();

    // The sound device (a window); false when there is none (logged).
    bool openDevice();
    // The WAV file (headless); false when it cannot be written (logged).
    bool openWav(const std::string& path);
    // After each game step: one step's PCM into the WAV file.
    void step();
    // A paused game is silent and resumes where it was.
    void setPaused(bool paused);
    // Closes the output and hands the game back to the headless recorder.
    void close();

  private:
    eng::MixerAudioEngine engine_;
#if HOOKLY_HAVE_SDL
    std::unique_ptr<eng::SdlAudioOutput> device_;
#endif
    std::unique_ptr<eng::WavWriter> wav_;
    std::vector<int16_t> block_;
    bool installed_ = false;
};
