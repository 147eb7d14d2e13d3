/*
 * Plays one music stream and overlapping effects through SDL_mixer, from bytes that FileUtils
 * delivers. Before open succeeds, and again after end, playback calls return early, though the
 * music volume is still remembered and playEffect still hands out ids. Both loaders keep what they
 * loaded and share one set of failed paths, so a path refused once is refused for music and
 * effects alike.
 */
#include "engine/backend/sdl/SdlAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <algorithm>

namespace eng {

namespace {
constexpr int kChannels = 16;
}

bool SdlAudioEngine::open()
{
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); playing silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the mixer (%s); playing silently", Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(kChannels);
    channelIds_.assign(kChannels, 0);
    open_ = true;
    return true;
}

SdlAudioEngine::~SdlAudioEngine()
{
    end();
}

Mix_Music* SdlAudioEngine::loadMusic(const std::string& path)
{
    if (music_ && musicPath_ == path) return music_;
    if (failed_.count(path)) return nullptr;
    // Through FileUtils, so resources in an archive play too; the music
    // streams from these bytes while it plays.
    FileData bytes = FileUtils::getInstance()->getFileData(path);
    // The final 1 hands the SDL_RWops to the loader, which closes it; the bytes themselves stay
    // ours.
    Mix_Music* m = bytes.ok ? Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1) : nullptr;
    if (!m) {
        log("audio: cannot load music '%s' (%s)", path.c_str(), bytes.ok ? Mix_GetError() : "not found");
        failed_.insert(path);
        return nullptr;
    }
    // The old music goes only now, so a failed load leaves it playing. It must be freed before
    // musicBytes_ is replaced below, because it streams from those bytes.
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = m;
    musicBytes_ = std::move(bytes);
    musicPath_ = path;
    return m;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path)
{
    if (open_) loadMusic(path);
}

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    if (!open_) return;
    Mix_Music* m = loadMusic(path);
    if (!m) return;
    // Maps 0..1 onto SDL_mixer's 0..128, rounded: 0.3 gives 38.4 + 0.5, so 38.
    Mix_VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME + 0.5f));
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlAudioEngine::stopBackgroundMusic(bool releaseData)
{
    if (!open_) return;
    Mix_HaltMusic();
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicBytes_ = {};
        musicPath_.clear();
    }
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const
{
    return open_ && Mix_PlayingMusic() != 0;
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume)
{
    // Volume 0 keeps the stream running, silently.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME + 0.5f));
}

Mix_Chunk* SdlAudioEngine::loadChunk(const std::string& path)
{
    for (auto& e : effects_)
        if (e.path == path) return e.chunk;
    if (failed_.count(path)) return nullptr;
    FileData bytes = FileUtils::getInstance()->getFileData(path); // decoded whole here
    Mix_Chunk* c = bytes.ok ? Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1) : nullptr;
    if (!c) {
        log("audio: cannot load effect '%s' (%s)", path.c_str(), bytes.ok ? Mix_GetError() : "not found");
        failed_.insert(path);
        return nullptr;
    }
    effects_.push_back({path, c});
    return c;
}

void SdlAudioEngine::preloadEffect(const std::string& path)
{
    if (open_) loadChunk(path);
}

unsigned int SdlAudioEngine::playEffect(const std::string& path, bool loop, float, float pan, float gain)
{
    // The id is taken before any check, so a call that plays nothing still returns a fresh one.
    // Ids start at 1, as 0 marks a channel without an effect.
    unsigned int id = nextId_++;
    if (!open_) return id;
    Mix_Chunk* c = loadChunk(path);
    if (!c) return id;
    // Channel -1 asks for any free one; when all 16 are busy the call returns -1 and the effect is
    // dropped.
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return id;
    Mix_Volume(ch, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Centre gives 127 on both sides, pan -1 gives 254 left and 0 right, and pan 0.5 gives 64 and
    // 191.
    Mix_SetPanning(ch, static_cast<Uint8>(127 * (1 - p) + 0.5f), static_cast<Uint8>(127 * (1 + p) + 0.5f));
    // The entry stays after the sound ends, until the channel is reused; stopping it then halts an
    // idle channel.
    channelIds_[static_cast<size_t>(ch)] = id;
    return id;
}

void SdlAudioEngine::stopEffect(unsigned int id)
{
    if (!open_) return;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id) {
            Mix_HaltChannel(static_cast<int>(ch));
            channelIds_[ch] = 0;
        }
}

void SdlAudioEngine::unloadEffect(const std::string& path)
{
    for (auto it = effects_.begin(); it != effects_.end(); ++it)
        if (it->path == path) {
            // Channels last given this chunk are halted before it is freed, as they would read its
            // samples.
            if (open_) {
                for (int ch = 0; ch < kChannels; ++ch)
                    if (Mix_GetChunk(ch) == it->chunk) Mix_HaltChannel(ch);
            }
            Mix_FreeChunk(it->chunk);
            effects_.erase(it);
            return;
        }
}

void SdlAudioEngine::end()
{
    // Makes a second call harmless, such as the destructor's after an explicit end. Below,
    // playback stops before its data is freed, and the mixer closes last.
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_ = {};
    musicPath_.clear();
    for (auto& e : effects_)
        Mix_FreeChunk(e.chunk);
    effects_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    open_ = false;
}

} // namespace eng
