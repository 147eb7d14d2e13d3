/*
 * Connects the engine's mixer to one output, either a sound device that pulls PCM or a WAV file
 * fed by step(). The mixer becomes the game's audio engine once an output has opened, and close()
 * undoes that before the output and the sounds go.
 */
#include "desktop/DesktopAudio.h"

#include "engine/audio/AudioEngine.h"
#if HOOKLY_HAVE_SDL
#include "engine/backend/sdl/SdlAudioOutput.h"
#endif

DesktopAudio::DesktopAudio() = default;

DesktopAudio::~DesktopAudio()
{
    close();
}

bool DesktopAudio::openDevice()
{
#if HOOKLY_HAVE_SDL
    device_ = std::make_unique<eng::SdlAudioOutput>(engine_.mixer());
    if (!device_->open()) {
        device_.reset();
        return false;
    }
    eng::AudioEngine::setInstance(&engine_);
    installed_ = true;
    return true;
#else
    return false;
#endif
}

bool DesktopAudio::openWav(const std::string& path)
{
    wav_ = std::make_unique<eng::WavWriter>();
    if (!wav_->open(path, eng::Mixer::kRate, eng::Mixer::kChannels)) {
        wav_.reset();
        return false;
    }
    // One step's interleaved samples: 800 frames times the channel count. step() reuses this
    // buffer.
    block_.assign(kFramesPerStep * eng::Mixer::kChannels, 0);
    eng::AudioEngine::setInstance(&engine_);
    installed_ = true;
    return true;
}

void DesktopAudio::step()
{
    if (!wav_) return;
    engine_.mixer().render(block_.data(), kFramesPerStep);
    wav_->write(block_.data(), kFramesPerStep);
}

void DesktopAudio::setPaused(bool paused)
{
    engine_.mixer().setPaused(paused);
}

void DesktopAudio::close()
{
    // Uninstalls only what this object installed; a failed open leaves the current engine alone.
    if (installed_) eng::AudioEngine::setInstance(nullptr);
    installed_ = false;
#if HOOKLY_HAVE_SDL
    // The device stops pulling before the mixer's sounds go.
    device_.reset();
#endif
    if (wav_) wav_->close();
    wav_.reset();
    engine_.end();
}
