// The desktop's sound device (SDL's dummy driver) pulling the engine's
// mixer, with the game's MP3 files.
#include "engine/audio/MixerAudioEngine.h"
#include "engine/backend/sdl/SdlAudioOutput.h"
#include "engine/file/FileUtils.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

TEST(SdlAudioOutput, TheDevicePullsTheMixerUntilClosed)
{
    if (!std::filesystem::exists(HOOKLY_RES_DIR "/soundfish/bggame.mp3")) GTEST_SKIP() << "no resource tree";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::FileUtils::getInstance()->addSearchPath(HOOKLY_RES_DIR);
    eng::MixerAudioEngine audio;
    eng::SdlAudioOutput device(audio.mixer());
    ASSERT_TRUE(device.open());

    audio.playBackgroundMusic("soundfish/bggame.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // A 70 ms effect ends only when the device has pulled past it.
    audio.playEffect("soundfish/btbutton.mp3", false, 1, 0, 1);
    EXPECT_EQ(audio.mixer().activeVoices(), 1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio.mixer().activeVoices() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(audio.mixer().activeVoices(), 0) << "the device did not pull";

    device.close();
    EXPECT_FALSE(device.isOpen());
    // Closed, nothing pulls: a looping effect stays where it is.
    audio.playEffect("soundfish/btbutton.mp3", true, 1, 0, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(audio.mixer().activeVoices(), 1);
    audio.end();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.mixer().activeVoices(), 0);
}
