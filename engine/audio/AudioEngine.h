#pragma once
// The simple audio engine: one background-music channel and short effects
// addressed by file path. The active backend is installed with setInstance;
// the default is the headless recorder (tests read what it was asked).
#include <string>

namespace eng {

class AudioEngine {
  public:
    static AudioEngine* getInstance();
    // Installs a backend (not owned); null restores the headless recorder.
    static void setInstance(AudioEngine* engine);
    virtual ~AudioEngine() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // 0.0 … 1.0; volume 0 keeps the music playing silently.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns the id of the started effect (used by stopEffect).
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Stops everything and frees the device.
    virtual void end() = 0;
};

} // namespace eng
