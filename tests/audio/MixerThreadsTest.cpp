// The frame thread and the audio thread on one mixer, under ThreadSanitizer:
// every start, stop, music change, volume change and pause races the pull.
#include "tests/audio/MixerSession.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(MixerThreads, FrameAndAudioThreadsShareTheMixerWithoutARace)
{
    std::vector<unsigned char> music = shortMusic();
    ASSERT_FALSE(music.empty()) << "no resource tree";
    // The mixer is given pointers into this vector, so it is filled before the first play and not
    // resized afterwards.
    std::vector<eng::Pcm> sounds;
    for (int i = 0; i < 4; ++i)
        sounds.push_back(tone(40 + 10 * i, 3000 + 2000 * static_cast<size_t>(i)));

    eng::Mixer mixer;
    std::atomic<bool> done{false};
    std::atomic<long> pulled{0};
    std::thread audio([&] {
        std::vector<int16_t> block(2 * 480);
        while (!done.load()) {
            mixer.render(block.data(), 480);
            pulled.fetch_add(1);
        }
    });

    // A game's frames, faster than real time.
    for (int frame = 0; frame < 3000; ++frame) {
        const eng::Pcm& s = sounds[static_cast<size_t>(frame) % sounds.size()];
        unsigned id = mixer.play(&s, frame % 7 == 0, 1.0f + 0.1f * (frame % 3), 0, 1);
        if (frame % 5 == 0) mixer.stop(id);
        // What playMusic returns is held in old and destroyed on this thread as soon as the
        // statement ends.
        if (frame % 400 == 0) auto old = mixer.playMusic(eng::Mp3Stream::open(music), true);
        if (frame % 90 == 0) mixer.setMusicVolume(frame % 180 == 0 ? 0.0f : 1.0f);
        // Each pause lasts 30 frames, the first from 350 to 380, while plays and stops carry on.
        if (frame % 700 == 350) mixer.setPaused(true);
        if (frame % 700 == 380) mixer.setPaused(false);
        if (frame % 1000 == 999) {
            auto old = mixer.stopMusic();
        }
        // The sound is used again after this: frame 2504 plays sounds[0] once more.
        if (frame == 2500) mixer.forget(&sounds[0]);
        (void)mixer.isMusicPlaying();
        (void)mixer.activeVoices();
        if (frame % 50 == 0) std::this_thread::yield();
    }
    std::unique_ptr<eng::Mp3Stream> current, old;
    // Called while the audio thread is still pulling, since done is set only afterwards; the final
    // voice count therefore also covers renders that come after the silencing. The two stream
    // pointers belong to this thread and outlive the join.
    mixer.silenceAll(current, old);
    done.store(true);
    audio.join();
    EXPECT_GT(pulled.load(), 0);
    EXPECT_EQ(mixer.activeVoices(), 0);
}
