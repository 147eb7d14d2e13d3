#pragma once
// The library's sound: the engine's mixer, installed as the audio engine at
// init, pulled by the app's audio thread (an AudioTrack write loop on
// Android) through HooklyNative.renderAudio. The pull never waits for a
// frame: it takes only the mixer's own short lock, never the runtime's.
#include "engine/audio/MixerAudioEngine.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class HostedAudio {
  public:
    static constexpr int kRate = eng::Mixer::kRate;
    static constexpr int kChannels = eng::Mixer::kChannels;

    ~HostedAudio();

    // At init (again after a stop): the game's sound goes to the mixer.
    void start();
    // Paused, the pull gives silence; resumed, every sound goes on where it was.
    void setPaused(bool paused);
    // At shutdown: every sound stops and later pulls give nothing.
    void stop();

    // Any one thread (the app's audio thread): up to `frames` stereo frames
    // into out; returns the frames written (silence while paused), 0
    // before init and after shutdown.
    size_t render(int16_t* out, size_t frames);

  private:
    enum class State { Idle, Playing, Stopped };

    eng::MixerAudioEngine engine_;
    std::atomic<State> state_{State::Idle};
};
