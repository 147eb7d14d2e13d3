/*
 * Appends playback requests to one list through record() and lets the caller fill in the fields
 * that matter for that request, while a few members mirror what the music would be doing. Nothing
 * ends by itself: music counts as playing from playBackgroundMusic until stopBackgroundMusic, end
 * or clear. An entry's path views a string in paths_, which clear() leaves alone.
 */
#include "engine/audio/HeadlessAudioEngine.h"

#include <algorithm>

namespace eng {

HeadlessAudioEngine::HeadlessAudioEngine()
{
    // Room for a long session's calls up front: growing the list is then rare.
    calls_.reserve(4096);
}

// The returned reference is good only until the next record(), since a growing list moves its
// entries.
HeadlessAudioEngine::Call& HeadlessAudioEngine::record(const char* name, const std::string& path)
{
    auto known = paths_.find(path);
    // Set nodes never move, so views taken earlier stay valid as paths are added; a view of the
    // argument could dangle.
    if (known == paths_.end()) known = paths_.insert(path).first;
    Call c;
    c.name = name;
    c.path = *known;
    calls_.push_back(c);
    return calls_.back();
}

void HeadlessAudioEngine::preloadBackgroundMusic(const std::string& path)
{
    record("preloadBackgroundMusic", path);
}

void HeadlessAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    Call& c = record("playBackgroundMusic", path);
    c.loop = loop;
    c.volume = musicVolume_;
    musicPath_ = path;
    musicLoop_ = loop;
    musicPlaying_ = true;
}

void HeadlessAudioEngine::stopBackgroundMusic(bool releaseData)
{
    record("stopBackgroundMusic", musicPath_);
    musicPlaying_ = false;
    if (releaseData) musicPath_.clear();
}

void HeadlessAudioEngine::setBackgroundMusicVolume(float volume)
{
    // The clamped value is what gets recorded: asking for 1.5 logs 1.0.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    record("setBackgroundMusicVolume", musicPath_).volume = musicVolume_;
}

void HeadlessAudioEngine::preloadEffect(const std::string& path)
{
    record("preloadEffect", path);
}

unsigned int HeadlessAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    Call& c = record("playEffect", path);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    c.volume = gain;
    c.id = nextId_++;
    return c.id;
}

void HeadlessAudioEngine::stopEffect(unsigned int id)
{
    record("stopEffect", "").id = id;
}

void HeadlessAudioEngine::unloadEffect(const std::string& path)
{
    record("unloadEffect", path);
}

void HeadlessAudioEngine::end()
{
    record("end", "");
    musicPlaying_ = false;
}

std::vector<HeadlessAudioEngine::Call> HeadlessAudioEngine::callsNamed(const std::string& name) const
{
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

void HeadlessAudioEngine::clear()
{
    calls_.clear();
    musicPath_.clear();
    musicPlaying_ = false;
    musicLoop_ = false;
    musicVolume_ = 1.0f;
}

} // namespace eng
