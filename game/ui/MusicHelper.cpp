/*
 * Forwards music and effect requests to the audio engine after turning file names into full paths.
 * Music names are resolved on each call, while effect names go through a cache that preloading
 * fills and that empties when FileUtils reports a new search generation. The two switches work
 * differently: with music off a track still runs at volume 0, with effects off the engine is not
 * called. The single instance is built on first use, and destroying it ends the audio engine.
 */
#include "game/ui/MusicHelper.h"

#include "engine/audio/AudioEngine.h"
#include "engine/file/FileUtils.h"
#include "game/state/uiData.h"

#include <cstdio>

MusicHelper* MusicHelper::m_pSingleInstance = nullptr;

static eng::AudioEngine* audio()
{
    return eng::AudioEngine::getInstance();
}

MusicHelper::MusicHelper()
{
    const char* fixed[] = {"soundfish/btbutton.mp3",  "soundfish/score.mp3",      "soundfish/fish_collision.mp3",
                           "soundfish/hookdown.mp3",  "soundfish/hookupline.mp3", "soundfish/hookup.mp3",
                           "soundfish/upgrade.mp3",   "soundfish/open_layer.mp3", "soundfish/momey_small.mp3",
                           "soundfish/money_more.mp3"};
    for (const char* f : fixed)
        commonEffectList.emplace_back(f);
    char name[64];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "soundfish/say_role_%d.mp3", i);
        commonEffectList.emplace_back(name);
        std::snprintf(name, sizeof name, "soundfish/ship_%d.mp3", i);
        commonEffectList.emplace_back(name);
    }
    // Boss files count from 1, unlike the pairs above, so the list holds 10 + 5 × 2 + 4 = 24
    // names.
    for (int i = 1; i <= 4; ++i) {
        std::snprintf(name, sizeof name, "soundfish/boss_%d.mp3", i);
        commonEffectList.emplace_back(name);
    }
}

MusicHelper::~MusicHelper()
{
    audio()->end();
}

MusicHelper* MusicHelper::shared()
{
    // After purgeShared() the next call builds a fresh instance, with both switches back on and no
    // cached paths.
    if (!m_pSingleInstance) m_pSingleInstance = new MusicHelper();
    return m_pSingleInstance;
}

void MusicHelper::purgeShared()
{
    delete m_pSingleInstance;
    m_pSingleInstance = nullptr;
}

// A name that cannot be found is handed on as it is; the engine plays nothing.
std::string MusicHelper::fullPath(const std::string& file)
{
    std::string p = eng::FileUtils::getInstance()->fullPathForFilename(file);
    return p.empty() ? file : p;
}

void MusicHelper::playMusic(const std::string& file, bool loop)
{
    unLoadMusic();
    std::string path = fullPath(file);
    audio()->preloadBackgroundMusic(path);
    audio()->playBackgroundMusic(path, loop);
    // Music that is switched off still plays, muted, so resumeMusic() can make it heard without
    // restarting the track.
    audio()->setBackgroundMusicVolume(m_bPlayMusic ? 1.0f : 0.0f);
}

void MusicHelper::pauseMusic()
{
    audio()->setBackgroundMusicVolume(0.0f);
}
void MusicHelper::resumeMusic()
{
    audio()->setBackgroundMusicVolume(1.0f);
}
void MusicHelper::stopMusic(bool release)
{
    audio()->stopBackgroundMusic(release);
}
void MusicHelper::loadMusic(const std::string& file)
{
    audio()->preloadBackgroundMusic(fullPath(file));
}
void MusicHelper::unLoadMusic()
{
    audio()->stopBackgroundMusic(true);
}

int MusicHelper::playEffect(std::string_view file, bool loop)
{
    if (!m_bPlayEffect) return -1;
    return static_cast<int>(audio()->playEffect(effectPath(file), loop, 1.0f, 0.0f, 1.0f));
}

// The result refers to a map entry or to missingPath_, so use it before the next call: a new
// search generation clears the map and another missing name overwrites missingPath_.
const std::string& MusicHelper::effectPath(std::string_view file)
{
    const unsigned generation = eng::FileUtils::getInstance()->getSearchGeneration();
    if (generation != effectPathsGeneration_) {
        effectPaths_.clear();
        effectPathsGeneration_ = generation;
    }
    // The map's transparent comparison lets a string_view be looked up without building a string.
    if (auto it = effectPaths_.find(file); it != effectPaths_.end()) return it->second;
    std::string name(file);
    std::string p = eng::FileUtils::getInstance()->fullPathForFilename(name);
    // A name not found is looked up again next time: the file may appear.
    if (p.empty()) {
        missingPath_ = std::move(name);
        return missingPath_;
    }
    return effectPaths_.emplace(std::move(name), std::move(p)).first->second;
}

void MusicHelper::stopEffect(int id)
{
    audio()->stopEffect(static_cast<unsigned int>(id));
}

void MusicHelper::setm_bPlayMusic(bool on)
{
    // Only records the choice: a track already playing keeps its volume until pauseMusic(),
    // resumeMusic() or the next playMusic().
    m_bPlayMusic = on;
    uiData::isMusicRms = on;
}

void MusicHelper::setm_bPlayEffect(bool on)
{
    m_bPlayEffect = on;
    uiData::isSoundRms = on;
}

void MusicHelper::preloadAll(const std::vector<std::string>& list)
{
    for (const auto& f : list)
        audio()->preloadEffect(effectPath(f));
}

// Uses the same lookup as preloadAll(), so a cached name is unloaded under the path it was
// preloaded with.
void MusicHelper::unloadAll(const std::vector<std::string>& list)
{
    for (const auto& f : list)
        audio()->unloadEffect(effectPath(f));
}

void MusicHelper::loadCOMMONEffect()
{
    preloadAll(commonEffectList);
}
void MusicHelper::loadUIEffect()
{
    preloadAll(uiEffectList);
}
void MusicHelper::loadGAMEEffect()
{
    preloadAll(gameEffectList);
}
void MusicHelper::unLoadCOMMONEffect()
{
    unloadAll(commonEffectList);
}
void MusicHelper::unLoadUIEffect()
{
    unloadAll(uiEffectList);
}
void MusicHelper::unLoadGAMEEffect()
{
    unloadAll(gameEffectList);
}
