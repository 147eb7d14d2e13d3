#pragma once
// AudioEngine on SDL2_mixer: one looping music stream and effects on mixer
// channels. An effect's id stays unique over the run (channel numbers are
// reused), so stopping an old id never stops a newer sound. Works with the
// dummy audio driver (SDL_AUDIODRIVER=dummy).
#include "engine/audio/AudioEngine.h"
#include "engine/file/FileData.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

class SdlAudioEngine : public AudioEngine {
  public:
    // Opens the audio device; false (one log line) when there is none.
    bool open();
    ~SdlAudioEngine() override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void unloadEffect(const std::string& path) override;
    void end() override;

  private:
    Mix_Music* loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);

    bool open_ = false;
    std::string musicPath_;
    Mix_Music* music_ = nullptr;
    FileData musicBytes_; // what music_ streams from
    float musicVolume_ = 1.0f;
    struct Effect {
        std::string path;
        Mix_Chunk* chunk;
    };
    std::vector<Effect> effects_;
    // Files that did not load (missing, empty, broken): logged once, not
    // tried again on every play.
    std::unordered_set<std::string> failed_;
    std::vector<unsigned int> channelIds_; // channel → id of the effect on it
    unsigned int nextId_ = 1;
};

} // namespace eng
