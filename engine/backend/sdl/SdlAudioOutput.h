#pragma once
// The desktop's sound device: SDL opens it at the mixer's format (48 kHz,
// stereo, 16-bit; SDL converts when the device wants another) and its
// callback pulls every buffer from the mixer. Works with the dummy and disk
// drivers (SDL_AUDIODRIVER=dummy) too.
#include <SDL.h>

namespace eng {

class Mixer;

class SdlAudioOutput {
  public:
    // Frames per device buffer: 10.7 ms at 48 kHz.
    static constexpr int kBufferFrames = 512;

    explicit SdlAudioOutput(Mixer& mixer) : mixer_(mixer) {}
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the device and starts pulling; false (one log line) when there is none.
    bool open();
    void close();
    bool isOpen() const { return device_ != 0; }

  private:
    static void pull(void* self, Uint8* stream, int len);

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

} // namespace eng
