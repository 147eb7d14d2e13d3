// SDL2_mixer backend on the dummy audio driver, with the game's MP3 files.
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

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

TEST(SdlAudioEngine, AFileThatDoesNotLoadIsLoggedOnceWithItsReason)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hookly_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "empty.mp3").close();
    eng::FileUtils::getInstance()->addSearchPath(dir.string());
    std::vector<std::string> lines;
    eng::LogSink old = eng::setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    {
        eng::SdlAudioEngine audio;
        ASSERT_TRUE(audio.open());
        for (int i = 0; i < 3; ++i)
            audio.playEffect("empty.mp3", false, 1, 0, 1);
        audio.end();
    }
    eng::setLogSink(old);
    fs::remove_all(dir);
    int effect = 0;
    for (const auto& l : lines) {
        effect += l.rfind("audio: cannot load effect 'empty.mp3' (", 0) == 0;
        EXPECT_EQ(l.find("()"), std::string::npos) << l;
    }
    EXPECT_EQ(effect, 1) << ::testing::PrintToString(lines);
}
