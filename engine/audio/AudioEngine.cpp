/*
 * Keeps one process-wide pointer to the installed backend and falls back to a recorder built on
 * first use, so getInstance() never returns null.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/HeadlessAudioEngine.h"

namespace eng {

namespace {
AudioEngine* g_installed = nullptr;

HeadlessAudioEngine& headless()
{
    static HeadlessAudioEngine recorder;
    return recorder;
}
} // namespace

AudioEngine* AudioEngine::getInstance()
{
    return g_installed ? g_installed : &headless();
}

void AudioEngine::setInstance(AudioEngine* engine)
{
    g_installed = engine;
}

} // namespace eng
