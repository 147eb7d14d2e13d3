#pragma once
// The audio engine every shell plays through: the game's calls on the
// frame thread drive a Mixer, and the shell's audio output pulls PCM from
// mixer() on its own thread (the desktop's SDL device, the app's audio
// thread, the headless WAV writer).
//
// Effects are read and decoded whole when first preloaded or played; music
// is read whole and decoded as it plays. A file that does not load is
// logged once with its reason and then plays as silence (ids are still
// returned, as the game keeps them for stopEffect).
#include "engine/audio/AudioEngine.h"
#include "engine/audio/Mixer.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class MixerAudioEngine : public AudioEngine {
  public:
    // Caps on what a resource file may cost (they are outside input).
    static constexpr size_t kMaxEffectBytes = 4u << 20;
    static constexpr double kMaxEffectSeconds = 30;
    static constexpr size_t kMaxMusicBytes = 32u << 20;

    MixerAudioEngine();
    ~MixerAudioEngine() override;

    Mixer& mixer() { return mixer_; }

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override { return mixer_.isMusicPlaying(); }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void unloadEffect(const std::string& path) override;
    void end() override;

  private:
    const Pcm* loadEffect(const std::string& path);
    bool loadMusicBytes(const std::string& path);
    // The file's bytes, or false (logged once) when it is missing or too big.
    bool readFile(const std::string& path, const char* what, size_t cap, std::vector<unsigned char>& out);
    void fail(const char* what, const std::string& path, const std::string& why);

    Mixer mixer_;
    std::unordered_map<std::string, std::unique_ptr<Pcm>> effects_;
    std::unordered_set<std::string> failed_;
    std::string musicPath_;
    std::vector<unsigned char> musicBytes_;
    float musicVolume_ = 1.0f;
};

} // namespace eng
