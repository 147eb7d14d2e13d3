// The settings screen and the rate-us popup on the real content: switches
// with their images and saves, the web pages, closing, and where the rate-us
// popup sits on a tall screen.
#include "game/screens/LayerSet.h"

#include "engine/base/Application.h"
#include "game/app/GameSettings.h"
#include "game/screens/LayerRateSecond.h"
#include "tests/game/screens/ScreenTestFixture.h"

namespace {

// The application object whose web pages the test captures.
struct PageRecorder : eng::Application {
    // The lifecycle hooks do nothing; the pages are captured by the URL opener that the web test
    // installs.
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Works on a settings screen added to the base fixture's scene. Taps run through real input, and
// the results are read from the button images, MusicHelper, the saved copies in uiData and the
// count of saves.
class LayerSetTest : public ScreenTest {
  protected:
    void open()
    {
        screen = LayerSet::create();
        ASSERT_NE(screen, nullptr);
        scene->addChild(screen.get());
        step(1);
        // Comes last so that the saves counted later start from an opened screen.
        clearLog();
    }
    // A counted reference: the screen stays valid after it leaves the scene, which the closing
    // test needs to read its parent.
    eng::RefPtr<LayerSet> screen;
};

TEST_F(LayerSetTest, MusicSwitchShowsItsStateTogglesAndSaves)
{
    struct Case {
        bool startOn;
        const char* before;
        const char* after;
        float volumeAfter; // resumed 1, paused 0
    };
    const Case cases[] = {{false, "res/uiset/bt_music_off.png", "res/uiset/bt_music_on.png", 1.0f},
                          {true, "res/uiset/bt_music_on.png", "res/uiset/bt_music_off.png", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startOn);
        MusicHelper::shared()->m_bPlayMusic = c.startOn;
        // The flag is written directly above, so the player has to be resumed or paused by hand to
        // match it; otherwise the volume check could start from the wrong state.
        if (c.startOn)
            MusicHelper::shared()->resumeMusic();
        else
            MusicHelper::shared()->pauseMusic();
        // The saved copy is set to the opposite value on purpose, so the check after open() passes
        // only if opening really wrote it.
        uiData::isMusicRms = !c.startOn;
        open();
        // Opening writes the switch back into the saved copy.
        EXPECT_EQ(uiData::isMusicRms, c.startOn);
        EXPECT_EQ(screen->getMusicButton()->getNormalFile(), c.before);
        tap(screen->getMusicButton());
        EXPECT_EQ(MusicHelper::shared()->getm_bPlayMusic(), !c.startOn);
        EXPECT_EQ(uiData::isMusicRms, !c.startOn);
        EXPECT_EQ(screen->getMusicButton()->getNormalFile(), c.after);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.volumeAfter);
        EXPECT_EQ(saves(), 1);
        screen->removeFromParent();
    }
}

// The second tap ends where the first began, but still has to save: the decision is made per tap
// and not by comparing with the starting state.
TEST_F(LayerSetTest, SoundTwiceReturnsToTheFirstStateAndSavesTwice)
{
    open();
    ASSERT_TRUE(MusicHelper::shared()->getm_bPlayEffect());
    tap(screen->getSoundButton());
    EXPECT_FALSE(MusicHelper::shared()->getm_bPlayEffect());
    EXPECT_FALSE(uiData::isSoundRms);
    EXPECT_EQ(screen->getSoundButton()->getNormalFile(), "res/uiset/bt_sound_off.png");
    tap(screen->getSoundButton());
    EXPECT_TRUE(MusicHelper::shared()->getm_bPlayEffect());
    EXPECT_TRUE(uiData::isSoundRms);
    EXPECT_EQ(screen->getSoundButton()->getNormalFile(), "res/uiset/bt_sound_on.png");
    EXPECT_EQ(saves(), 2);
}

TEST_F(LayerSetTest, WebButtonsOpenTheirPagesWithOrWithoutAHolderNode)
{
    PageRecorder app;
    // The addresses are the app's settings.
    ASSERT_TRUE(GameSettings::set("privacyPolicyUrl", "https://pages.test/privacy"));
    ASSERT_TRUE(GameSettings::set("termsOfUseUrl", "https://pages.test/terms"));
    std::vector<std::string> opened;
    // The opener keeps a reference to the local `opened`, so it has to be taken out before the
    // test returns.
    eng::Application::setUrlOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The same taps run on two layouts: first the built one, then the fixture one, whose folder
    // comes first in the search paths and so wins over the built file.
    for (bool fixture : {false, true}) {
        SCOPED_TRACE(fixture ? "buttons in the root" : "buttons in Button_Node_%d");
        if (fixture) {
            // A layout whose web buttons sit directly in the root.
            eng::FileUtils::getInstance()->setSearchPaths(
                {std::string(HOOKLY_TEST_DATA) + "/game/screens/fixtures/res", "res"});
            // The first pass has already loaded a layout of this name; without clearing, the
            // cached one could be used again.
            eng::LayoutLoader::clearCache();
        }
        open();
        ASSERT_EQ(screen->buttonList.size(), 2u);
        ASSERT_NE(screen->buttonList[0], nullptr);
        ASSERT_NE(screen->buttonList[1], nullptr);
        // Proves which layout was loaded, so the second pass cannot succeed on the built one
        // unnoticed.
        EXPECT_EQ(screen->rootNode->getChildByName("Button_0") != nullptr, fixture);
        opened.clear();
        tap(screen->buttonList[0].get());
        tap(screen->buttonList[1].get());
        EXPECT_EQ(opened, (std::vector<std::string>{"https://pages.test/privacy", "https://pages.test/terms"}));
        screen->removeFromParent();
    }
    eng::Application::setUrlOpener({});
    GameSettings::reset();
}

// As a plain page the screen lets touches through to what lies below; after showAsPopup() it
// claims them. Closing starts an effect first, so the parent is still set right after the tap and
// gone within 30 frames.
TEST_F(LayerSetTest, CloseRemovesAfterTheExitEffectAndOnlyThePopupClaimsTouches)
{
    open();
    auto touch = eng::RefPtr<eng::Touch>(new eng::Touch());
    EXPECT_FALSE(screen->onTouchBegan(touch.get(), nullptr));
    screen->showAsPopup(); // over the fishing page nothing below may react
    EXPECT_TRUE(screen->onTouchBegan(touch.get(), nullptr));
    tap(screen->getCloseButton());
    EXPECT_NE(screen->getParent(), nullptr);
    step(30);
    EXPECT_EQ(screen->getParent(), nullptr);
}

// Like the settings fixture, but open() runs 30 frames before the tests start tapping the popup.
class LayerRateSecondTest : public ScreenTest {
  protected:
    void open()
    {
        popup = LayerRateSecond::create();
        ASSERT_NE(popup, nullptr);
        scene->addChild(popup.get(), LayerRateSecond::kZOrder);
        step(30);
        clearLog();
    }
    eng::RefPtr<LayerRateSecond> popup;
};

TEST_F(LayerRateSecondTest, RootIsRaisedByHalfTheOffsetOnTallScreens)
{
    struct Case {
        bool needUp;
        int offY;
        float y;
    };
    // The base height is 640 and half the offset is added in whole numbers, rounded towards zero:
    // 75 gives 37 and 677, -75 gives -37 and 603. With the switch off the offset is ignored.
    const Case cases[] = {{false, 75, 640}, {true, 75, 677}, {true, -75, 603}, {true, 0, 640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offY);
        uiData::mobile_NeedUpUI = c.needUp;
        uiData::mobileOffY = c.offY;
        // The popup is not added to a scene, so its position must already be set by create().
        auto p = LayerRateSecond::create();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->rootNode->getPosition(), eng::Vec2(360, c.y));
    }
}

// Rating leaves the popup open, so a second tap sends a second request to the host. Unlike the
// settings screen, closing is complete as soon as the tap returns, and none of this writes a save.
TEST_F(LayerRateSecondTest, RateAsksTheHostEachTimeAndCloseRemoves)
{
    open();
    tap(popup->buttonList[1].get());
    tap(popup->buttonList[1].get());
    int rates = 0;
    for (auto& c : HostBridge::calls())
        rates += c.method == "rate";
    EXPECT_EQ(rates, 2);
    EXPECT_NE(popup->getParent(), nullptr);
    tap(popup->buttonList[0].get());
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(saves(), 0);
}

} // namespace
