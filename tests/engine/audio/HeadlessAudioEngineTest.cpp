/*
 * Checks that the headless engine, installed as the global AudioEngine and called through that
 * interface, records calls in order with their arguments and tracks whether music is playing.
 */
#include "engine/audio/HeadlessAudioEngine.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(HeadlessAudioEngine, RecordsCallsAndKeepsMusicState)
{
    HeadlessAudioEngine audio;
    // The instance is a local object, so it has to be uninstalled before the test returns.
    AudioEngine::setInstance(&audio);
    AudioEngine* a = AudioEngine::getInstance();
    ASSERT_EQ(a, &audio);

    a->playBackgroundMusic("music/bgm.mp3", true);
    a->setBackgroundMusicVolume(0.0f);
    EXPECT_TRUE(a->isBackgroundMusicPlaying()); // silent, still playing
    EXPECT_EQ(audio.getMusicPath(), "music/bgm.mp3");
    EXPECT_TRUE(audio.isMusicLooping());

    unsigned first = a->playEffect("sfx/click.mp3", false, 1.0f, 0.0f, 0.5f);
    unsigned second = a->playEffect("sfx/reel.mp3", true, 1.5f, -1.0f, 1.0f);
    EXPECT_LT(first, second);
    a->stopEffect(second);
    a->stopBackgroundMusic(true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());

    const auto& calls = audio.getCalls();
    // Two music calls, two effects and two stops; the isBackgroundMusicPlaying queries are not
    // recorded. Indexes start at 0, so calls[4] is the stopEffect.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].name, "playBackgroundMusic");
    EXPECT_EQ(calls[1].name, "setBackgroundMusicVolume");
    EXPECT_FLOAT_EQ(calls[1].volume, 0.0f);
    auto effects = audio.callsNamed("playEffect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[1].path, "sfx/reel.mp3");
    EXPECT_TRUE(effects[1].loop);
    EXPECT_FLOAT_EQ(effects[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(effects[1].pan, -1.0f);
    EXPECT_FLOAT_EQ(effects[0].gain, 0.5f);
    EXPECT_EQ(calls[4].name, "stopEffect");
    EXPECT_EQ(calls[4].id, second);

    // Null does not leave the global empty: getInstance then supplies another headless engine.
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(AudioEngine::getInstance(), &audio);
    EXPECT_NE(dynamic_cast<HeadlessAudioEngine*>(AudioEngine::getInstance()), nullptr);
}
