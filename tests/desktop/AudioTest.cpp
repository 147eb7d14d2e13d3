// SDL2_mixer backend on the dummy audio driver, with the game's MP3 files.
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/file/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

TEST(SdlAudioEngine, PlaysMp3MusicAndEffectsOnTheDummyDriver)
{
    if (!std::filesystem::exists(HOOKLY_RES_DIR "/soundfish/bggame.mp3")) GTEST_SKIP() << "no resource tree";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::FileUtils::getInstance()->addSearchPath(HOOKLY_RES_DIR);
    eng::SdlAudioEngine audio;
    ASSERT_TRUE(audio.open());

    audio.playBackgroundMusic("soundfish/bggame.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(0); // silent, yet still playing
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);

    unsigned a = audio.playEffect("soundfish/btbutton.mp3", true, 1, 0, 1);
    unsigned b = audio.playEffect("soundfish/btbutton.mp3", false, 1, 0, 1);
    EXPECT_NE(a, b);
    audio.stopEffect(a);
    audio.playEffect("soundfish/no_such.mp3", false, 1, 0, 1); // logged, not fatal

    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.end();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}
