// A catch heard through the engine's mixer: its sound is in the 1/60 s of
// sound that belongs to the frame that makes the catch.
#include "engine/audio/MixerAudioEngine.h"
#include "game/fishing/CatchPool.h"
#include "game/ui/MusicHelper.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <algorithm>

namespace {

class CatchSoundTest : public FishingPageTest {
  protected:
    void SetUp() override
    {
        eng::AudioEngine::setInstance(&audio);
        FishingPageTest::SetUp();
    }
    void TearDown() override
    {
        FishingPageTest::TearDown();
        eng::AudioEngine::setInstance(nullptr);
    }
    // One frame of the game and its 1/60 s of sound; the loudest sample.
    int frameWithSound()
    {
        step(1);
        std::vector<int16_t> out(2 * kFramesPerStep);
        audio.mixer().render(out.data(), kFramesPerStep);
        int most = 0;
        for (int16_t s : out)
            most = std::max(most, std::abs(int(s)));
        return most;
    }

    static constexpr size_t kFramesPerStep = eng::Mixer::kRate / 60;
    eng::MixerAudioEngine audio;
};

} // namespace

TEST_F(CatchSoundTest, ACatchSoundsInTheFrameThatMakesIt)
{
    if (!eng::FileUtils::getInstance()->isFileExist("soundfish/fish_collision.mp3")) GTEST_SKIP() << "no resource tree";
    MusicHelper::shared()->loadCOMMONEffect();
    uiData::fishHookNum = 100;
    startRise();
    parkSea();
    // The drop's sound ends first: the catch is the only sound.
    int quietFrames = 0;
    for (int guard = 0; guard < 240 && quietFrames < 10; ++guard)
        quietFrames = frameWithSound() == 0 ? quietFrames + 1 : 0;
    ASSERT_EQ(quietFrames, 10) << "the drop's sound never ended";

    ObjFish* fish = nullptr;
    for (auto& o : page->getSeaObjects())
        if (CatchPool::isCatchable(o->getFishID())) {
            fish = o.get();
            break;
        }
    ASSERT_NE(fish, nullptr);
    placeAtHook(fish);
    size_t hooked = page->getHook()->getHookFish().size();
    int loudest = frameWithSound();
    ASSERT_EQ(page->getHook()->getHookFish().size(), hooked + 1) << "the fish was not caught";
    EXPECT_GT(loudest, 3000) << "the catch's frame is silent";
}
