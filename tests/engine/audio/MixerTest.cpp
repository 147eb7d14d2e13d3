// The mixer on made-up PCM: ramps, voice stealing, pan, pitch, pause, and
// music streamed from the game's own file.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <vector>

using eng::Mixer;
using eng::Pcm;

namespace {

// A constant level: whatever the mixer does to it shows as a gain.
Pcm flat(int16_t level, size_t frames, int rate = Mixer::kRate)
{
    Pcm p;
    p.rate = rate;
    // Samples are interleaved left and right, so a frame takes two.
    p.samples.assign(2 * frames, level);
    return p;
}

std::vector<int16_t> pull(Mixer& m, size_t frames)
{
    // Filled with a value that is neither silence nor a test level, so samples that render leaves
    // unwritten show up.
    std::vector<int16_t> out(2 * frames, 12345);
    EXPECT_EQ(m.render(out.data(), frames), frames);
    return out;
}

int largestStep(const std::vector<int16_t>& s)
{
    int most = 0;
    // Compares with two samples back, the same channel one frame earlier; neighbouring samples
    // belong to different channels.
    for (size_t i = 2; i < s.size(); ++i)
        most = std::max(most, std::abs(s[i] - s[i - 2]));
    return most;
}

std::vector<unsigned char> readRes(const char* name)
{
    // A file that cannot be opened yields no bytes, and the callers skip their test.
    std::ifstream f(std::string(HOOKLY_RES_DIR "/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

} // namespace

TEST(Mixer, StartsAndStopsRampedSoNothingClicks)
{
    Mixer m;
    Pcm loud = flat(20000, 48000);
    unsigned id = m.play(&loud, true, 1, 0, 1);
    auto start = pull(m, 1000);
    EXPECT_LT(std::abs(start[0]), 200) << "the first frame starts near silence";
    EXPECT_EQ(start[2 * 999], 20000) << "full level after the ramp";
    // A linear ramp from 0 to 20000 rises by 20000 / kRampFrames per frame; the 2 allows for
    // rounding. A click would be one far larger step.
    EXPECT_LE(largestStep(start), 20000 / Mixer::kRampFrames + 2);

    // Stopping starts a fade, so the voice is gone only after the frames that follow are rendered.
    m.stop(id);
    auto stop = pull(m, 1000);
    EXPECT_LE(largestStep(stop), 20000 / Mixer::kRampFrames + 2);
    EXPECT_EQ(stop[2 * 999], 0);
    EXPECT_EQ(m.activeVoices(), 0);
    m.stop(id); // an id that has ended does nothing
    m.stop(9999);
}

TEST(Mixer, PanGainAndPitchAsAsked)
{
    // Pan lowers the far side and leaves the near one alone: 0.5 gives 5000 left and 10000 right.
    // In the clamped case pitch 100 acts as 4 (4800 / 1200 frames), pan 7 as 1 and gain 3 as 1.
    struct Case {
        const char* what;
        float pitch, pan, gain;
        int left, right;
        size_t framesToEnd; // of a 4800-frame sound
    } cases[] = {
        {"centre", 1, 0, 1, 10000, 10000, 4800},
        {"full left", 1, -1, 1, 10000, 0, 4800},
        {"half right", 1, 0.5f, 1, 5000, 10000, 4800},
        {"half gain", 1, 0, 0.5f, 5000, 5000, 4800},
        {"octave up", 2, 0, 1, 10000, 10000, 2400},
        {"out of range is clamped", 100, 7, 3, 0, 10000, 1200},
        {"NaN takes the defaults", NAN, NAN, NAN, 10000, 10000, 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        Pcm p = flat(10000, 4800);
        m.play(&p, false, c.pitch, c.pan, c.gain);
        auto out = pull(m, 600);
        // Frame 500 lies past the starting ramp, so the level read is the settled one.
        EXPECT_NEAR(out[2 * 500], c.left, 2);
        EXPECT_NEAR(out[2 * 500 + 1], c.right, 2);
        // Goes to one frame before the end, less the 600 already pulled. An octave up gives 2400 -
        // 600 - 1 = 1799, and the two frames pulled next cross the end.
        pull(m, c.framesToEnd - 600 - 1);
        EXPECT_EQ(m.activeVoices(), 1) << "ends one frame later";
        pull(m, 2);
        EXPECT_EQ(m.activeVoices(), 0);
    }
}

TEST(Mixer, ASoundAtAnotherRateIsResampled)
{
    Mixer m;
    Pcm p = flat(8000, 22050, 22050); // one second
    m.play(&p, false, 1, 0, 1);
    // One second is 48000 output frames, so the voice must live at 47990 and be gone at 48010.
    pull(m, 47990);
    EXPECT_EQ(m.activeVoices(), 1);
    pull(m, 20);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, ANewEffectTakesTheOldestWhenAllVoicesAreBusy)
{
    Mixer m;
    // The oldest is loud: cut without its ramp, it would jump by 10000.
    Pcm oldest = flat(10000, 96000), other = flat(300, 96000);
    std::set<unsigned> ids = {m.play(&oldest, false, 1, 0, 1)};
    for (int i = 1; i < Mixer::kMaxVoices; ++i) {
        pull(m, Mixer::kRampFrames + 10); // each older than the next, at full level
        ids.insert(m.play(&other, false, 1, 0, 1));
    }
    pull(m, Mixer::kRampFrames + 10);
    EXPECT_EQ(ids.size(), static_cast<size_t>(Mixer::kMaxVoices)) << "ids are unique";
    m.play(&other, false, 1, 0, 1);
    // Nothing has been rendered since the play, so the displaced voice still counts while it waits
    // to fade.
    EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices + 1) << "the oldest fades out";
    auto out = pull(m, 2 * Mixer::kRampFrames);
    EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
    // 16 × 300 = 4800; any remainder of the loud voice would add to it.
    EXPECT_EQ(out.back(), Mixer::kMaxVoices * 300) << "the sixteen quiet ones are left";
    // In the worst case the old voice falls by 10000 while the new one rises by 300 over the same
    // ramp, so their steps add up.
    EXPECT_LE(largestStep(out), (10000 + 300) / Mixer::kRampFrames + 2);
}

TEST(Mixer, ABurstOfEffectsInOneFrameKeepsTheNewest)
{
    Mixer m;
    Pcm early = flat(100, 96000), late = flat(1000, 96000);
    // More sounds in one frame than there are slots, playing and fading.
    for (int i = 0; i < 3 * Mixer::kMaxVoices; ++i)
        m.play(&early, false, 1, 0, 1);
    for (int i = 0; i < Mixer::kMaxVoices; ++i)
        m.play(&late, false, 1, 0, 1);
    // With no rendering between the plays no fade can finish, so fading voices must be capped too:
    // at most as many as those playing.
    EXPECT_LE(m.activeVoices(), 2 * Mixer::kMaxVoices);
    auto out = pull(m, 2 * Mixer::kRampFrames);
    EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
    // 16 × 1000 stays below the 16-bit limit, so clipping cannot hide an early voice that survived
    // in place of a late one.
    EXPECT_EQ(out.back(), Mixer::kMaxVoices * 1000) << "the last sixteen play";
}

TEST(Mixer, PausedIsSilentAndResumesWhereItWas)
{
    Mixer m;
    Pcm ramp;
    ramp.rate = Mixer::kRate;
    // Each sample holds its own frame number, so the output level tells the playback position.
    for (int i = 0; i < 20000; ++i) {
        ramp.samples.push_back(static_cast<int16_t>(i));
        ramp.samples.push_back(static_cast<int16_t>(i));
    }
    m.play(&ramp, false, 1, 0, 1);
    auto before = pull(m, 1000);
    m.setPaused(true);
    // The fade still consumes kRampFrames of the sound; after that the position must stand still.
    auto fading = pull(m, 1000);
    EXPECT_EQ(fading[2 * (Mixer::kRampFrames + 1)], 0);
    EXPECT_LE(largestStep(fading), 10000 / Mixer::kRampFrames + 8);
    auto paused = pull(m, 5000);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](int16_t s) { return s == 0; }));
    m.setPaused(false);
    // The 5000 paused frames must not count: the last frame here is 1000 + kRampFrames + 999.
    auto after = pull(m, 1000);
    // Where it was: 1000 frames, then the fade's, then on.
    EXPECT_NEAR(after[2 * 999], 1000 + Mixer::kRampFrames + 999, 1);
    EXPECT_LE(largestStep(after), 3000 / Mixer::kRampFrames + 8);
}

TEST(Mixer, MusicLoopsWithoutAGapAndItsVolumeIsRamped)
{
    auto bytes = readRes("soundfish/bggame.mp3");
    if (bytes.empty()) GTEST_SKIP() << "no resource tree";
    // One pass of the file, frame by frame, as the mixer's reference.
    auto probe = eng::Mp3Stream::open(bytes);
    ASSERT_TRUE(probe);
    std::vector<int16_t> one(2 * 4096);
    size_t length = 0;
    // read returns the frames it decoded and 0 at the end, which gives the length of one pass.
    while (size_t n = probe->read(one.data(), 4096))
        length += n;
    // More than a second of music also keeps outLength - 4800 below from wrapping around.
    ASSERT_GT(length, 22050u);
    ASSERT_EQ(probe->rate(), 22050);

    Mixer m;
    m.playMusic(eng::Mp3Stream::open(bytes), true);
    EXPECT_TRUE(m.isMusicPlaying());
    // Across the seam of the loop the music never falls silent.
    const size_t outLength = static_cast<size_t>(std::llround(length * 48000.0 / 22050));
    // Stops 4800 output frames, a tenth of a second, before the seam, so the next 9600 lie evenly
    // around it.
    pull(m, outLength - 4800);
    auto seam = pull(m, 9600);
    size_t silentRun = 0, longest = 0;
    for (size_t i = 0; i < seam.size(); i += 2) {
        // Counts zeros in a row on the left channel. Music crosses zero for a sample or so, which
        // is why short runs are allowed.
        silentRun = seam[i] == 0 ? silentRun + 1 : 0;
        longest = std::max(longest, silentRun);
    }
    EXPECT_LT(longest, 8u) << "a gap at the loop's seam";
    EXPECT_TRUE(m.isMusicPlaying());

    m.setMusicVolume(0);
    auto down = pull(m, 1000);
    EXPECT_TRUE(std::all_of(down.begin() + 2 * Mixer::kRampFrames + 2, down.end(), [](int16_t s) { return s == 0; }));
    EXPECT_TRUE(m.isMusicPlaying()) << "volume 0 keeps it playing";
    m.setMusicVolume(1);
    EXPECT_GT(largestStep(pull(m, 2000)), 0);

    // The music counts as stopped at once, though its fade may still be heard for kRampFrames. The
    // returned object is held until the test ends.
    auto retired = m.stopMusic();
    EXPECT_FALSE(m.isMusicPlaying());
    auto faded = pull(m, 1000);
    EXPECT_TRUE(std::all_of(faded.begin() + 2 * Mixer::kRampFrames + 2, faded.end(), [](int16_t s) { return s == 0; }));
}

TEST(Mixer, MusicThatEndsStopsPlaying)
{
    auto bytes = readRes("soundfish/bggame.mp3");
    if (bytes.empty()) GTEST_SKIP() << "no resource tree";
    Mixer m;
    // Only the first 8 kB of the file: a short, cut-off stream.
    bytes.resize(8192);
    m.playMusic(eng::Mp3Stream::open(bytes), false);
    EXPECT_TRUE(m.isMusicPlaying());
    // Not looped, so three seconds of output are expected to outlast the shortened stream and
    // clear the playing state.
    pull(m, 48000 * 3);
    EXPECT_FALSE(m.isMusicPlaying());
}
