// Screen base, notices and audio on the headless engine. The notice layout is
// a small fixture beside this file.
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "game/state/uiData.h"
#include "game/ui/LayerBase.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

#include <gtest/gtest.h>

namespace {

// Runs each test on a running scene without a display or sound device. The audio engine is a
// member of the fixture, so TearDown() has to unregister it before the object goes away.
class UiToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        saved = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->setSearchPaths({std::string(HOOKLY_TEST_DATA) + "/game/ui/fixtures/res"});
        // Layouts cached under other search paths would otherwise be used instead of the fixture.
        eng::LayoutLoader::clearCache();
        eng::AudioEngine::setInstance(&audio);
        eng::Director::getInstance()->reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene.get());
        // One step lets the director bring the scene up before a test adds to it.
        step();
    }
    void TearDown() override
    {
        eng::Director::getInstance()->reset();
        MusicHelper::purgeShared();
        eng::AudioEngine::setInstance(nullptr);
        eng::FileUtils::getInstance()->setSearchPaths(saved);
        // AudioSwitches changes these statics, which outlive the fixture.
        uiData::isMusicRms = uiData::isSoundRms = true;
    }
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            eng::Director::getInstance()->mainLoopStep();
    }

    std::vector<std::string> saved;
    eng::HeadlessAudioEngine audio;
    eng::RefPtr<eng::Scene> scene;
};

// Counts the touches that arrive and leaves the decision to swallow them to LayerBase.
struct CountingLayer : LayerBase {
    int began = 0;
    bool onTouchBegan(eng::Touch* t, eng::Event* e) override
    {
        ++began;
        return LayerBase::onTouchBegan(t, e);
    }
};

} // namespace

TEST_F(UiToolkitTest, UpperScreenSwallowsTheTouch)
{
    eng::RefPtr<CountingLayer> lower(new CountingLayer()), upper(new CountingLayer());
    ASSERT_TRUE(lower->init());
    ASSERT_TRUE(upper->init());
    scene->addChild(lower.get(), 1);
    scene->addChild(upper.get(), 2);
    // Input is only queued here; the step below delivers both events.
    eng::Director::getInstance()->queueInput(eng::Director::InputType::TouchDown, 1, {100, 100});
    eng::Director::getInstance()->queueInput(eng::Director::InputType::TouchUp, 1, {100, 100});
    step();
    EXPECT_EQ(upper->began, 1);
    // The layer with the higher order, 2, is asked first and claims the touch, so the one below
    // hears nothing.
    EXPECT_EQ(lower->began, 0);
}

TEST_F(UiToolkitTest, EffectsEndAtTheirScaleAndCallBack)
{
    auto node = eng::Node::create();
    scene->addChild(node.get());
    eng::Node* done = nullptr;
    uiTools::uiOpenEffect(
        node.get(), [&](eng::Node* n) { done = n; }, 0.4f, 0.3f, 0.3f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.3f);
    // The counts fit a step of 1/60 s: 0.4 s are 24 steps.
    step(24);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    // The callback follows one step after the scale has arrived.
    step();
    EXPECT_EQ(done, node.get());

    // An empty callback is allowed.
    uiTools::uiExitEffect(node.get(), {}, 0.4f, 0.1f, 0.1f);
    step(25);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.1f);

    // Two halves of 0.2 s, 12 steps each: up to 1.2, then back to 1.0.
    uiTools::NodeJumpAction(node.get(), 0.2f, 1.2f, 1.0f);
    step(12);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.2f);
    step(12);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
}

// A press bounces a button from 0.9 to 1.0, also when it is pressed again
// mid-bounce (the bounce starts again and ends 0.3 s after that press).
TEST_F(UiToolkitTest, PressEffectBouncesBackToOne)
{
    auto node = eng::Node::create();
    scene->addChild(node.get());
    uiTools::uiButtonPressedEffect(node.get(), {}, 0.3f, 0.9f, 0.9f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.9f);
    // 8 of the 18 steps that 0.3 s take, so the second press comes in the middle of the bounce.
    step(8);
    uiTools::uiButtonPressedEffect(node.get(), {}, 0.3f, 0.9f, 0.9f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.9f);
    // The second press replaces the running bounce; two at once would both set the scale.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    // 25 steps after the first press but 17 after the second: still below 1.0, so the time counts
    // from the later press.
    step(17);
    EXPECT_LT(node->getScaleX(), 1.0f);
    step(2);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(UiToolkitTest, SeekNodeIsDepthFirstRootFirst)
{
    auto root = eng::Node::create();
    auto a = eng::Node::create(), a1 = eng::Node::create(), b = eng::Node::create();
    root->setName("x");
    a1->setName("x");
    a1->setTag(5);
    b->setTag(5);
    a->addChild(a1.get());
    root->addChild(a.get());
    root->addChild(b.get());
    // The start node itself is a candidate and comes before its children.
    EXPECT_EQ(uiTools::seekNodeByName(root.get(), "x"), root.get());
    EXPECT_EQ(uiTools::seekNodeByName(a.get(), "x"), a1.get());
    // a1 lies deeper than b but is reached first, because the branch of a is searched to its end
    // before b.
    EXPECT_EQ(uiTools::seekNodeByTag(root.get(), 5), a1.get());
    EXPECT_EQ(uiTools::seekNodeByName(nullptr, "x"), nullptr);
    EXPECT_EQ(uiTools::seekNodeByTag(root.get(), 9), nullptr);
}

TEST_F(UiToolkitTest, TwoNoticesBothPlayAndRemoveThemselves)
{
    auto first = ObjEffectExp::create(ObjEffectExp::kNoVideo);
    auto second = ObjEffectExp::create(ObjEffectExp::kNoVideo);
    ASSERT_TRUE(first && second);
    scene->addChild(first.get(), 999);
    step(3);
    scene->addChild(second.get(), 999);
    // The first notice has now had 11 steps and is gone, while the second has had 8 and still
    // plays. It reaches its own 11 after three more, so neither cuts the other short.
    step(8);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), scene.get());
    step(3);
    EXPECT_EQ(second->getParent(), nullptr);
    // An unknown kind gives no object.
    EXPECT_FALSE(ObjEffectExp::create(42));
}

TEST_F(UiToolkitTest, NoticeDiesWithItsPopup)
{
    auto popup = eng::Node::create();
    scene->addChild(popup.get());
    auto fx = ObjEffectExp::create(ObjEffectExp::kNoVideo);
    popup->addChild(fx.get());
    step(2);
    // The notice is no longer part of the running scene and stops advancing. The local reference
    // keeps the popup alive, so the notice still has it as its parent.
    popup->removeFromParent();
    step(20); // the last-frame callback never comes
    EXPECT_EQ(fx->getParent(), popup.get());
}

TEST_F(UiToolkitTest, AudioSwitches)
{
    MusicHelper* m = MusicHelper::shared();
    EXPECT_EQ(m->commonEffectList.size(), 24u);
    EXPECT_EQ(m->commonEffectList[10], "soundfish/say_role_0.mp3");
    EXPECT_EQ(m->commonEffectList[11], "soundfish/ship_0.mp3");
    EXPECT_EQ(m->commonEffectList[23], "soundfish/boss_4.mp3");

    // The switch is stored in uiData, from where it reaches the save.
    m->setm_bPlayEffect(false);
    EXPECT_FALSE(uiData::isSoundRms);
    // A muted effect returns -1 and does not reach the audio engine.
    EXPECT_EQ(m->playEffect("soundfish/score.mp3"), -1);
    EXPECT_TRUE(audio.callsNamed("playEffect").empty());
    m->setm_bPlayEffect(true);
    EXPECT_GT(m->playEffect("soundfish/score.mp3"), 0);

    m->setm_bPlayMusic(false);
    EXPECT_FALSE(uiData::isMusicRms);
    // Music behaves differently from effects: while switched off it still starts, but at volume 0.
    m->playMusic("soundfish/bggame.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    // Taken before switching on, to show that the running track is only made audible and not
    // started again.
    size_t starts = audio.callsNamed("playBackgroundMusic").size();
    m->setm_bPlayMusic(true);
    m->resumeMusic();
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio.callsNamed("playBackgroundMusic").size(), starts) << "not restarted";
}
