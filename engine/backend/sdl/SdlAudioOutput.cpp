/*
 * Opens an SDL playback device and feeds it from the mixer: SDL calls pull on its audio thread,
 * and pull renders straight into SDL's buffer.
 */
#include "engine/backend/sdl/SdlAudioOutput.h"

#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"

namespace eng {

SdlAudioOutput::~SdlAudioOutput()
{
    close();
}

bool SdlAudioOutput::open()
{
    if (device_) return true;
    // Tracked apart from the device, so a retry after a failed device open does not initialise the
    // subsystem twice, and close quits it once.
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no audio device (%s); playing silently", SDL_GetError());
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = Mixer::kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioOutput::pull;
    want.userdata = this;
    SDL_AudioSpec got{};
    // No allowed changes: SDL converts to whatever the device really takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!device_) {
        log("audio: cannot open the audio device (%s); playing silently", SDL_GetError());
        return false;
    }
    logAt(LogLevel::Info, "audio: %s at %d Hz, %d frames a buffer", SDL_GetCurrentAudioDriver(), got.freq, got.samples);
    // SDL opens devices paused; the callbacks start here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::close()
{
    // Closing the device first ends the callbacks, so pull no longer uses mixer_ afterwards.
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

void SdlAudioOutput::pull(void* self, Uint8* stream, int len)
{
    auto* out = static_cast<SdlAudioOutput*>(self);
    // Bytes to stereo frames: 2048 / (2 * 2) = 512.
    const size_t frames = static_cast<size_t>(len) / (Mixer::kChannels * sizeof(int16_t));
    out->mixer_.render(reinterpret_cast<int16_t*>(stream), frames);
}

} // namespace eng
