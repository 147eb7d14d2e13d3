// The splash and the privacy popup on the headless engine. Layouts come from
// the small fixture tree beside this file; the splash layout is absent on
// purpose (the splash goes on without it).
#include "../state/StateTestEnv.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/base/Application.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettings.h"
#include "game/app/LayerLogo.h"
#include "game/screens/LayerPrivacy.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"

#include <gtest/gtest.h>

namespace {

// Runs the real splash with a recording audio engine, a URL opener that only notes addresses and a
// counted empty scene in place of home. The hooks capture this object, so TearDown clears them
// before it dies.
class SplashTest : public StateTestEnv {
  protected:
    void SetUp() override
    {
        StateTestEnv::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({std::string(HOOKLY_TEST_DATA) + "/game/app/fixtures/res"});
        // A layout cached by an earlier test would otherwise be used instead of the fixture's.
        eng::LayoutLoader::clearCache();
        eng::AudioEngine::setInstance(&audio);
        eng::Director::getInstance()->reset();
        // Without the thread, the clock moves only when a test ticks it, so counters do not depend
        // on how long the test runs.
        GameApp::setUseRealClockThread(false);
        app = std::make_unique<GameApp>();
        eng::Application::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        homeScenes = 0;
        LayerLogo::setHomeSceneFactory([this] {
            ++homeScenes;
            return eng::Scene::create();
        });
    }
    void TearDown() override
    {
        LayerLogo::setHomeSceneFactory({});
        GameSettings::reset();
        eng::LayoutLoader::setExtraScreenHeight(0);
        eng::Application::setUrlOpener({});
        app.reset();
        eng::Director::getInstance()->reset();
        // The shared helper goes while the audio engine is still set; the engine itself is a
        // member of this fixture and is unset next.
        MusicHelper::purgeShared();
        eng::AudioEngine::setInstance(nullptr);
        StateTestEnv::TearDown();
    }
    // Starts the splash and runs its first frame, so callers count on from frame 1. The result
    // belongs to the running scene and is null if the scene's first child is not the splash.
    LayerLogo* runSplash()
    {
        auto scene = LayerLogo::createScene();
        eng::Director::getInstance()->runWithScene(scene.get());
        eng::Director::getInstance()->mainLoopStep();
        auto& kids = eng::Director::getInstance()->getRunningScene()->getChildren();
        return kids.empty() ? nullptr : dynamic_cast<LayerLogo*>(kids[0].get());
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            eng::Director::getInstance()->mainLoopStep();
    }
    // Looks at direct children only and returns null when no popup is open.
    LayerPrivacy* popupOf(eng::Node* parent)
    {
        for (auto& c : parent->getChildren())
            if (auto* p = dynamic_cast<LayerPrivacy*>(c.get())) return p;
        return nullptr;
    }

    std::unique_ptr<GameApp> app;
    eng::HeadlessAudioEngine audio;
    std::vector<std::string> opened;
    int homeScenes = 0;
};

} // namespace

TEST_F(SplashTest, FirstStartShowsPrivacyOnFrame180AndAgreeGoesHome)
{
    // The popup opens the pages the app's settings name.
    ASSERT_TRUE(GameSettings::set("privacyPolicyUrl", "https://pages.test/index.php/privacy-policy"));
    ASSERT_TRUE(GameSettings::set("termsOfUseUrl", "https://pages.test/index.php/terms-of-use"));
    LayerLogo* logo = runSplash();
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(std::filesystem::exists(savePath())) << "no refill, no write without a stamp";
    // Frame 1 ran in runSplash, so this ends on frame 179, the last one without the popup.
    steps(178);
    EXPECT_EQ(popupOf(logo), nullptr);
    EXPECT_TRUE(audio.callsNamed("preloadEffect").empty());
    steps(1); // frame 180
    // The sounds are preloaded in the same frame that opens the popup, not before.
    EXPECT_EQ(audio.callsNamed("preloadEffect").size(), 24u);
    LayerPrivacy* popup = popupOf(logo);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->buttonList.size(), 3u);
    EXPECT_EQ(popup->getLocalZOrder(), 999);
    steps(100);
    EXPECT_EQ(audio.callsNamed("preloadEffect").size(), 24u) << "asked once only";

    using T = eng::Widget::TouchEventType;
    // The handler is called directly, with no touch involved. Button 1 opens the privacy policy, 2
    // the terms of use, and 0 agrees.
    popup->menuItemsCallback(popup->buttonList[1].get(), T::ENDED);
    popup->menuItemsCallback(popup->buttonList[2].get(), T::ENDED);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find("/index.php/privacy-policy"), std::string::npos);
    EXPECT_NE(opened[1].find("/index.php/terms-of-use"), std::string::npos);
    // Reading either page leaves the popup open; only agreeing closes it.
    EXPECT_EQ(popupOf(logo), popup);

    // The press plays the click sound, and the release carries out the action.
    popup->menuItemsCallback(popup->buttonList[0].get(), T::BEGAN);
    EXPECT_EQ(audio.callsNamed("playEffect").size(), 1u);
    popup->menuItemsCallback(popup->buttonList[0].get(), T::ENDED);
    EXPECT_EQ(homeScenes, 1);
    // This count is the record of consent: at 1, the next start skips the popup.
    EXPECT_EQ(uiData::privacyShowCount, 1);
    EXPECT_EQ(popupOf(logo), nullptr);
    EXPECT_EQ(audio.getMusicPath(), "soundfish/bggame.mp3");
    EXPECT_TRUE(audio.isMusicLooping());
}

TEST_F(SplashTest, ReturningPlayerSkipsThePopupAndGetsTheRefill)
{
    uiData::getInstance();
    uiData::privacyShowCount = 1;
    uiData::teachIndex = 2;
    uiData::fishLifeNum = 3;
    uiData::isMusicRms = false;
    uiData::SaveTimer();
    ASSERT_TRUE(uiRms::writeRMS());
    // Clears the values in memory after the save, so what is checked below must have been read
    // back from the file.
    uiData::resetToLoadValues();
    setLocalTime(2024, 3, 1, 12, 5, 0);

    LayerLogo* logo = runSplash();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(uiData::fishTeachIndex, 100);
    EXPECT_FALSE(MusicHelper::shared()->getm_bPlayMusic());
    // Three lives were saved; the start raised them to 30.
    EXPECT_EQ(uiData::fishLifeNum, 30);
    // With the step in runSplash this is frame 180 again: home comes at the frame where a first
    // start shows the popup.
    steps(179);
    EXPECT_EQ(homeScenes, 1);
    EXPECT_EQ(popupOf(logo), nullptr);
    // Music switched off at start: the home music plays at volume 0.
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
}

TEST_F(SplashTest, PrivacyCheckWithConsentRunsCallbackOrNothing)
{
    uiData::privacyShowCount = 1;
    auto parent = eng::Node::create();
    int runs = 0;
    // False means that no popup was added. The callback has already run by the time the call
    // returns.
    EXPECT_FALSE(LayerPrivacy::CheckAndShowPrivacy(parent.get(), [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    // An empty callback is accepted and simply not called.
    EXPECT_FALSE(LayerPrivacy::CheckAndShowPrivacy(parent.get(), {}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(SplashTest, PrivacyPopupRisesOnTallScreens)
{
    uiData::mobile_NeedUpUI = true;
    uiData::mobileOffY = 240;
    auto popup = LayerPrivacy::create();
    ASSERT_TRUE(popup);
    // Half of the extra height is added to the centre of a 720 × 1280 layout: 640 + 240 / 2 = 760.
    EXPECT_EQ(popup->rootNode->getPosition(), eng::Vec2(360, 760));
    // The background was taken out of the scaled root.
    EXPECT_EQ(popup->rootNode->getChildByName("Panel_bg"), nullptr);
    EXPECT_NE(popup->getChildByName("Panel_bg"), nullptr);
}

TEST_F(SplashTest, BackgroundWritesTheSaveAndForegroundResetsTheCounter)
{
    uiData::getInstance();
    // An unusual amount, so finding it at offset 9 shows that going to the background wrote the
    // file.
    uiData::curCoin = 4321;
    app->applicationDidEnterBackground();
    EXPECT_TRUE(uiData::IsEnterBackground);
    EXPECT_EQ(readLE32(saveBytes(), 9), 4321);
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    // Stands in for the clock thread while the app is away; coming back must zero the counter
    // whatever it has reached.
    for (int i = 0; i < 46; ++i)
        GameApp::tickClockOnce();
    app->applicationWillEnterForeground();
    EXPECT_EQ(uiData::timeBackGround.load(), 0);
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
}

TEST_F(SplashTest, LaunchSizesTheDesignFromTheFrameAndRunsTheSplash)
{
    struct Case {
        float w, h;
        bool tall;
        int offY;
        // The width stays 720 and the height is 1280 plus offY, so 2160 gives 1280 + 160 = 1440.
        eng::Size design;
    } cases[] = {
        {1080, 1920, false, 0, {720, 1280}},
        {1080, 2160, true, 160, {720, 1440}},
    };
    auto* director = eng::Director::getInstance();
    for (const auto& c : cases) {
        auto frame = eng::View::create(eng::Size(c.w, c.h));
        // Set before the launch, which takes the screen size from this frame.
        director->setView(frame.get());
        // A leftover value, so the 0 expected below shows that the launch writes the field.
        uiData::mobileOffX = 7;
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        EXPECT_EQ(uiData::mobile_Screen_Width, static_cast<int>(c.w));
        EXPECT_EQ(uiData::mobile_Screen_Height, static_cast<int>(c.h));
        EXPECT_EQ(uiData::mobile_NeedUpUI, c.tall) << c.h;
        EXPECT_EQ(uiData::mobileOffY, c.offY) << c.h;
        EXPECT_EQ(uiData::mobileOffX, 0);
        // The layouts dock to the same extra height.
        EXPECT_FLOAT_EQ(eng::LayoutLoader::getExtraScreenHeight(), static_cast<float>(c.offY)) << c.h;
        EXPECT_EQ(director->getVisibleSize(), c.design) << c.h;
        EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
        ASSERT_NE(director->getRunningScene(), nullptr);
        // Drops the splash scene, so the next case launches from a clean Director.
        director->reset();
    }
    director->setView(nullptr);
}
