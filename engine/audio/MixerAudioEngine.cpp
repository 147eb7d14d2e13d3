/*
 * Resolves paths to decoded effects or to one cached music file and hands them to the mixer, which
 * does its own locking against the audio thread. The maps and cached bytes here have no lock, so
 * these methods belong on the frame thread. Voices hold raw pointers to the Pcm objects in
 * effects_, so the mixer must let go of one before it is freed.
 */
#include "engine/audio/MixerAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace eng {

MixerAudioEngine::MixerAudioEngine() = default;

MixerAudioEngine::~MixerAudioEngine()
{
    // Members are destroyed in reverse order, effects_ before mixer_, so the voices have to be cut
    // first.
    end();
}

void MixerAudioEngine::fail(const char* what, const std::string& path, const std::string& why)
{
    log("audio: cannot load %s '%s' (%s)", what, path.c_str(), why.c_str());
    // Effects and music share this set and end() keeps it, so a failed path is not read again as
    // either.
    failed_.insert(path);
}

bool MixerAudioEngine::readFile(const std::string& path, const char* what, size_t cap, std::vector<unsigned char>& out)
{
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        fail(what, path, "not found");
        return false;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(full, ec);
    // Checked before reading, so a file known to be oversized is not pulled into memory; when the
    // size can't be had, the check after the read decides.
    if (!ec && size > cap) {
        fail(what, path, "larger than " + std::to_string(cap >> 20) + " MB");
        return false;
    }
    bool ok = false;
    out = files->getDataFromFile(full, &ok);
    if (!ok || out.size() > cap) {
        fail(what, path, ok ? "too large" : "unreadable");
        return false;
    }
    return true;
}

const Pcm* MixerAudioEngine::loadEffect(const std::string& path)
{
    auto known = effects_.find(path);
    if (known != effects_.end()) return known->second.get();
    if (failed_.count(path)) return nullptr;
    std::vector<unsigned char> bytes;
    if (!readFile(path, "effect", kMaxEffectBytes, bytes)) return nullptr;
    auto pcm = std::make_unique<Pcm>();
    std::string why;
    if (!decodeMp3(std::move(bytes), kMaxEffectSeconds, *pcm, &why)) {
        fail("effect", path, why);
        return nullptr;
    }
    trimLeadingSilence(*pcm);
    if (pcm->frames() == 0) {
        fail("effect", path, "silent");
        return nullptr;
    }
    // The map holds each Pcm by pointer, so its address survives a rehash while voices use it.
    return effects_.emplace(path, std::move(pcm)).first->second.get();
}

void MixerAudioEngine::preloadEffect(const std::string& path)
{
    loadEffect(path);
}

unsigned int MixerAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    return mixer_.play(loadEffect(path), loop, pitch, pan, gain);
}

void MixerAudioEngine::stopEffect(unsigned int id)
{
    mixer_.stop(id);
}

void MixerAudioEngine::unloadEffect(const std::string& path)
{
    auto it = effects_.find(path);
    if (it == effects_.end()) return;
    mixer_.forget(it->second.get());
    effects_.erase(it);
}

bool MixerAudioEngine::loadMusicBytes(const std::string& path)
{
    if (!musicBytes_.empty() && musicPath_ == path) return true;
    if (failed_.count(path)) return false;
    std::vector<unsigned char> bytes;
    if (!readFile(path, "music", kMaxMusicBytes, bytes)) return false;
    std::string why;
    // Opened once as a test before the cache is replaced, so a bad file leaves the previous
    // music's bytes in place.
    if (!Mp3Stream::open(bytes, &why)) {
        fail("music", path, why);
        return false;
    }
    musicPath_ = path;
    musicBytes_ = std::move(bytes);
    return true;
}

void MixerAudioEngine::preloadBackgroundMusic(const std::string& path)
{
    loadMusicBytes(path);
}

void MixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    std::unique_ptr<Mp3Stream> stream;
    // When this yields no stream, the current music is faded out, not left playing.
    if (loadMusicBytes(path)) stream = Mp3Stream::open(musicBytes_);
    // Freed here, outside the mixer's lock.
    std::unique_ptr<Mp3Stream> retired = stream ? mixer_.playMusic(std::move(stream), loop) : mixer_.stopMusic();
}

void MixerAudioEngine::stopBackgroundMusic(bool releaseData)
{
    std::unique_ptr<Mp3Stream> retired = mixer_.stopMusic();
    if (releaseData) {
        musicPath_.clear();
        musicBytes_ = {};
    }
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume)
{
    // NaN would pass through clamp unchanged, so non-finite values become 1, as in the mixer.
    musicVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    mixer_.setMusicVolume(musicVolume_);
}

void MixerAudioEngine::end()
{
    std::unique_ptr<Mp3Stream> current, old;
    // Must come before effects_.clear(), which frees what the voices point to.
    mixer_.silenceAll(current, old);
    effects_.clear();
    musicPath_.clear();
    musicBytes_ = {};
}

} // namespace eng
