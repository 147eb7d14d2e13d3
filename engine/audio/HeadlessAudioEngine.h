#pragma once
// The audio backend of tests and headless runs: plays nothing, records every
// call in order and keeps the music state, so a test can assert what the
// game asked for ("volume 0 keeps the music playing"). Recording a call
// allocates nothing once its path has been seen: calls view the engine's one
// copy of each path (kept while the engine lives, through clear()).
#include "engine/audio/AudioEngine.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class HeadlessAudioEngine : public AudioEngine {
  public:
    struct Call {
        std::string_view name; // the method, e.g. "playEffect"
        std::string_view path;
        bool loop = false;
        float volume = 0; // music volume, or the effect's gain
        float pitch = 0, pan = 0, gain = 0;
        unsigned int id = 0; // effect id (playEffect, stopEffect)
    };

    HeadlessAudioEngine();
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    // Ids start at 1 and increase with every call.
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void unloadEffect(const std::string& path) override;
    void end() override;

    const std::vector<Call>& getCalls() const { return calls_; }
    // Calls with that name, in order.
    std::vector<Call> callsNamed(const std::string& name) const;
    const std::string& getMusicPath() const { return musicPath_; }
    bool isMusicLooping() const { return musicLoop_; }
    // Forgets the calls and the music state (ids keep increasing).
    void clear();

  private:
    Call& record(const char* name, const std::string& path);

    std::vector<Call> calls_;
    std::set<std::string, std::less<>> paths_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    unsigned int nextId_ = 1;
};

} // namespace eng
