/*
 * Switches the mixer in and out as the game's audio engine. The atomic state_ lets render turn a
 * pull away without a lock when nothing plays.
 */
#include "library/HostedAudio.h"

#include "engine/audio/AudioEngine.h"

HostedAudio::~HostedAudio()
{
    stop();
}

void HostedAudio::start()
{
    if (state_.load() == State::Playing) return;
    eng::AudioEngine::setInstance(&engine_);
    state_.store(State::Playing);
}

void HostedAudio::setPaused(bool paused)
{
    engine_.mixer().setPaused(paused);
}

void HostedAudio::stop()
{
    // The exchange lets one caller do the teardown, so the destructor can follow an earlier stop
    // harmlessly.
    if (state_.exchange(State::Stopped) != State::Playing) return;
    eng::AudioEngine::setInstance(nullptr);
    // Under the mixer's lock: a pull running now finishes with silence.
    engine_.end();
}

size_t HostedAudio::render(int16_t* out, size_t frames)
{
    if (state_.load() != State::Playing) return 0;
    return engine_.mixer().render(out, frames);
}
