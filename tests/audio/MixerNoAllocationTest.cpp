// The audio thread allocates and frees nothing, with eight voices and the
// music looping: this program counts every malloc and free (the C library's
// too, which libmpg123 uses) made on a thread that asks to be counted.
#include "tests/audio/MixerSession.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {
thread_local bool t_counting = false;
std::atomic<long> g_calls{0};
void note()
{
    if (t_counting) g_calls.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(size_t n)
{
    note();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t m)
{
    note();
    return __libc_calloc(n, m);
}
void* realloc(void* p, size_t n)
{
    note();
    return __libc_realloc(p, n);
}
void free(void* p)
{
    if (p) note();
    __libc_free(p);
}
void* aligned_alloc(size_t a, size_t n)
{
    note();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n)
{
    note();
    *out = __libc_memalign(a, n);
    return *out ? 0 : 12;
}
}

TEST(MixerNoAllocation, TheAudioThreadNeitherAllocatesNorFrees)
{
    std::vector<unsigned char> music = shortMusic();
    ASSERT_FALSE(music.empty()) << "no resource tree";
    std::vector<eng::Pcm> sounds;
    for (int i = 0; i < 8; ++i)
        sounds.push_back(tone(30 + 7 * i, 5000));

    // The counter counts: an allocation on a counted thread shows.
    {
        t_counting = true;
        void* p = std::malloc(16);
        std::free(p);
        t_counting = false;
        ASSERT_EQ(g_calls.exchange(0), 2);
    }

    eng::Mixer mixer;
    auto none = mixer.playMusic(eng::Mp3Stream::open(music), true);
    for (size_t i = 0; i < sounds.size(); ++i)
        mixer.play(&sounds[i], true, 1.0f + 0.05f * static_cast<float>(i), -0.5f + 0.125f * static_cast<float>(i),
                   0.5f);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<int16_t> block(2 * 480);
        t_counting = true;
        // Thirty seconds of sound: the short music loops several times.
        for (int i = 0; i < 3000; ++i) {
            mixer.render(block.data(), 480);
            if (i == 1000) mixer.setPaused(true);
            if (i == 1100) mixer.setPaused(false);
        }
        t_counting = false;
        done = true;
    });
    // Meanwhile the frame thread starts and stops effects.
    while (!done.load()) {
        unsigned id = mixer.play(&sounds[0], false, 1, 0, 1);
        mixer.stop(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    audio.join();
    EXPECT_EQ(g_calls.load(), 0) << "heap calls on the audio thread";
    EXPECT_TRUE(mixer.isMusicPlaying()) << "the music loops on";
}
