// The audio engine on the mixer, with the game's files and broken ones:
// resource files are outside input.
#include "engine/audio/MixerAudioEngine.h"

#include "engine/audio/WavWriter.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::Mixer;

namespace {

// Gives a test a scratch directory for made-up files, a log sink that collects lines, and an
// engine whose sound is advanced by rendering through peak.
class MixerAudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("hookly_mixer_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        saved = eng::FileUtils::getInstance()->getSearchPaths();
        // With both directories searched, written files and the game's own load by relative name
        // in the same way.
        eng::FileUtils::getInstance()->setSearchPaths({dir.string(), HOOKLY_RES_DIR});
        old = eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        eng::setLogSink(old);
        eng::FileUtils::getInstance()->setSearchPaths(saved);
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        std::ofstream f(dir / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, which the tests take as the sign to
    // skip.
    static std::vector<unsigned char> res(const char* name)
    {
        std::ifstream f(std::string(HOOKLY_RES_DIR "/") + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // Renders that many stereo frames and returns the largest magnitude of either channel.
    // Rendering moves playback on, so tests also call it just to let time pass.
    int peak(size_t frames)
    {
        std::vector<int16_t> out(2 * frames);
        audio.mixer().render(out.data(), frames);
        int most = 0;
        for (int16_t s : out)
            most = std::max(most, std::abs(int(s)));
        return most;
    }
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    int linesStartingWith(const std::string& prefix) const
    {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    fs::path dir;
    std::vector<std::string> saved, lines;
    eng::LogSink old;
    eng::MixerAudioEngine audio;
};

} // namespace

TEST_F(MixerAudioEngineTest, PlaysTheGamesEffectsAtOnceAndItsMusic)
{
    if (res("soundfish/btbutton.mp3").empty()) GTEST_SKIP() << "no resource tree";
    audio.preloadEffect("soundfish/btbutton.mp3");
    // The first frame of game time after the call is already loud: the
    // encoder's leading silence is gone.
    audio.playEffect("soundfish/btbutton.mp3", false, 1, 0, 1);
    // One game frame at 60 fps is a sixtieth of a second of sound.
    EXPECT_GT(peak(Mixer::kRate / 60), 3000);
    EXPECT_EQ(audio.mixer().activeVoices(), 1);
    peak(Mixer::kRate / 5);
    EXPECT_EQ(audio.mixer().activeVoices(), 0) << "a 70 ms effect is over";

    audio.playBackgroundMusic("soundfish/bggame.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_GT(peak(Mixer::kRate / 2), 1000);
    audio.setBackgroundMusicVolume(0);
    // One game frame is rendered and ignored to let the volume ramp down; silence is required only
    // after it.
    peak(Mixer::kRate / 60);
    EXPECT_EQ(peak(Mixer::kRate / 10), 0);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(MixerAudioEngineTest, AFileThatDoesNotLoadIsLoggedOnceAndPlaysAsSilence)
{
    std::vector<unsigned char> mp3 = res("soundfish/fish_collision.mp3");
    if (mp3.empty()) GTEST_SKIP() << "no resource tree";
    std::vector<unsigned char> noise(20000);
    // A fixed seed makes the noise the same bytes on every run.
    std::mt19937 rng(7);
    for (auto& b : noise)
        b = static_cast<unsigned char>(rng());
    // Damage starts at byte 100 and hits every seventh byte, so the beginning of the file stays
    // intact.
    std::vector<unsigned char> flipped = mp3;
    for (size_t i = 100; i < flipped.size(); i += 7)
        flipped[i] ^= 0x5A;
    std::vector<unsigned char> cut(mp3.begin(), mp3.begin() + static_cast<std::ptrdiff_t>(mp3.size() / 3));
    write("empty.mp3", {});
    write("noise.mp3", noise);
    write("flipped.mp3", flipped);
    write("cut.mp3", cut);
    // One byte over the limit, the smallest size that must be refused.
    write("big.mp3", std::vector<unsigned char>(eng::MixerAudioEngine::kMaxEffectBytes + 1, 0xFF));

    const struct {
        const char* name;
        bool loads; // a damaged file may still give what it can
    } cases[] = {{"empty.mp3", false}, {"noise.mp3", false}, {"missing.mp3", false},
                 {"big.mp3", false},   {"cut.mp3", true},    {"flipped.mp3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count below covers this file alone.
        lines.clear();
        // Three plays must give three nonzero ids but a single log line, so a broken effect does
        // not flood the log.
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(audio.playEffect(c.name, false, 1, 0, 1), 0u) << "an id all the same";
        peak(Mixer::kRate);
        audio.playBackgroundMusic(c.name, true);
        peak(Mixer::kRate / 10);
        // For damaged files that may partly decode, the test is that playing and rendering them
        // gets this far; how they sound is left open.
        if (c.loads) continue;
        // The prefix ends with the bracket that opens the reason. The loop below then rejects an
        // empty reason.
        EXPECT_EQ(linesStartingWith(std::string("audio: cannot load effect '") + c.name + "' ("), 1);
        EXPECT_EQ(audio.mixer().activeVoices(), 0);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        for (const auto& l : lines)
            EXPECT_EQ(l.find("()"), std::string::npos) << l;
    }
}

TEST_F(MixerAudioEngineTest, UnloadingAnEffectSilencesItsVoices)
{
    if (res("soundfish/hookupline.mp3").empty()) GTEST_SKIP() << "no resource tree";
    // Looped, so it cannot end by itself and only the unload can explain the silence.
    unsigned id = audio.playEffect("soundfish/hookupline.mp3", true, 1, 0, 1);
    peak(1000);
    audio.unloadEffect("soundfish/hookupline.mp3");
    // Checked before anything more is rendered: the voices must be gone at once, not after a fade.
    EXPECT_EQ(audio.mixer().activeVoices(), 0);
    EXPECT_EQ(peak(1000), 0);
    // The id outlived its voice, and stopping it must be harmless.
    audio.stopEffect(id);
    audio.end();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(WavWriter, WritesAHeaderThatMatchesItsSamples)
{
    fs::path file = fs::temp_directory_path() / ("hookly_wav_" + std::to_string(::getpid()) + ".wav");
    {
        eng::WavWriter w;
        ASSERT_TRUE(w.open(file.string(), 48000, 2));
        const int16_t samples[] = {1, -1, 32767, -32768, 258, -258};
        // Counts are in frames, not samples: 3 frames, then the first one again, make 4 × 2
        // channels × 2 bytes = 16 data bytes.
        w.write(samples, 3);
        w.write(samples, 1);
        EXPECT_TRUE(w.close());
    }
    std::ifstream f(file, std::ios::binary);
    std::vector<unsigned char> b{std::istreambuf_iterator<char>(f), {}};
    fs::remove(file);
    ASSERT_EQ(b.size(), 44u + 16u);
    // Reads little-endian. The top byte is widened to unsigned first, as shifting it by 24 as an
    // int could overflow.
    auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the 16 of data.
    EXPECT_EQ(u32(4), 36u + 16u);
    EXPECT_EQ(u32(24), 48000u);
    // Bytes per second: 4 to a stereo 16-bit frame.
    EXPECT_EQ(u32(28), 48000u * 4);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(u32(40), 16u);
    EXPECT_EQ(b[44 + 8], 0x02); // 258, little-endian
    EXPECT_EQ(b[44 + 9], 0x01);

    eng::WavWriter bad;
    // Keeps any message about the expected failure out of the test output; the old sink goes back
    // right after.
    eng::LogSink old = eng::setLogSink([](const std::string&) {});
    EXPECT_FALSE(bad.open("/nonexistent-dir/x.wav", 48000, 2));
    eng::setLogSink(old);
}
