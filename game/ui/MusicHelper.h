#pragma once
// Background music and sound effects with the two player switches, on the
// engine's simple audio engine. Names are relative to "res" and resolved to
// full paths before use. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class MusicHelper {
  public:
    static MusicHelper* shared();
    // Destroys the singleton, which shuts the audio engine down.
    static void purgeShared();

    // Restarts the music with file; silent (volume 0) while music is off.
    void playMusic(const std::string& file, bool loop);
    void pauseMusic();  // volume 0, keeps playing
    void resumeMusic(); // volume 1
    void stopMusic(bool release);
    void loadMusic(const std::string& file);
    void unLoadMusic();

    // −1 and no sound while effects are off, else the engine's effect id.
    // Resolved names are kept, so a repeated effect allocates nothing.
    int playEffect(std::string_view file, bool loop = false);
    void stopEffect(int id);

    // The switches; the setters mirror them into uiData::isMusicRms / isSoundRms.
    void setm_bPlayMusic(bool on);
    bool getm_bPlayMusic() const { return m_bPlayMusic; }
    void setm_bPlayEffect(bool on);
    bool getm_bPlayEffect() const { return m_bPlayEffect; }

    void loadCOMMONEffect();
    void loadUIEffect();
    void loadGAMEEffect();
    void unLoadCOMMONEffect();
    void unLoadUIEffect();
    void unLoadGAMEEffect();

    // Public so that the splash can copy the saved switches in directly.
    bool m_bPlayMusic = true;
    bool m_bPlayEffect = true;
    std::vector<std::string> gameEffectList;   // stays empty
    std::vector<std::string> uiEffectList;     // stays empty
    std::vector<std::string> commonEffectList; // the 24 effects preloaded at start-up

    static MusicHelper* m_pSingleInstance;

  private:
    MusicHelper();
    ~MusicHelper();
    static std::string fullPath(const std::string& file);
    const std::string& effectPath(std::string_view file);

    std::map<std::string, std::string, std::less<>> effectPaths_; // name → full path, found ones only
    unsigned effectPathsGeneration_ = 0;
    std::string missingPath_; // the last name not found, played as it is
    // Through effectPath: preloading also resolves the names played later.
    void preloadAll(const std::vector<std::string>& list);
    void unloadAll(const std::vector<std::string>& list);
};
