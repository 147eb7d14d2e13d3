// The treasure-box popup on the real home pager: the prize draw, the
// video it asks for, the two payouts and the close button.
#include "game/screens/LayerFishBox.h"

#include "game/fishing/LayerFishing.h"
#include "game/screens/ScreenTestFixture.h"
#include "game/state/uiData.h"
#include "game/ui/Tools.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// Runs the box inside a live home scene and works it by simulated taps. SetUp starts the scene and
// steps one frame before reading the home and its fishing page. A test then opens a box with a
// forced draw, taps a button and, for a video, passes the host's answer to onRewardResult. The box
// closes when the video is asked for, so payouts are read from the fishing page and uiData.
class FishBoxTest : public ScreenTest {
  protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        uiData::fishTeachIndex = 7; // no tutorial overlay
        scene = LayerFishHome::createScene();
        eng::Director::getInstance()->runWithScene(scene.get());
        step(1);
        home = LayerFishHome::fishHomeInstance;
        ASSERT_NE(home, nullptr);
        ASSERT_NE(home->fishingPage, nullptr);
    }
    void TearDown() override
    {
        Tools::setRandomSource({});
        ScreenTest::TearDown();
    }

    // A box whose draw is forced: raw 0 rolls 0 (gold hook), RAND_MAX rolls 99 (lives).
    LayerFishBox* open(int kind)
    {
        const int raw = kind == LayerFishBox::kGoldHook ? 0 : RAND_MAX;
        Tools::setRandomSource([raw] { return raw; });
        auto popup = LayerFishBox::create();
        // The override ends right after create, so only the draw made while the box is built is
        // forced.
        Tools::setRandomSource({});
        EXPECT_NE(popup, nullptr);
        // ASSERT macros need a void function, so this helper records the failure and returns null
        // for the caller's own ASSERT_NE to stop on.
        if (!popup) return nullptr;
        EXPECT_EQ(popup->boxKind, kind);
        home->addChild(popup.get(), 999);
        // The local handle ends here and the home's child list keeps the box, so the pointer must
        // not be used once the box is closed.
        return popup.get();
    }

    bool isOpen() const
    {
        for (auto& c : home->getChildren())
            if (dynamic_cast<LayerFishBox*>(c.get())) return true;
        return false;
    }

    LayerFishHome* home = nullptr;
};

TEST_F(FishBoxTest, ShowsOnlyTheDrawnPrizeAndAsksForItsVideo)
{
    struct Case {
        int kind;
        const char* videoId;
    };
    for (Case c : {Case{LayerFishBox::kLives, "2"}, Case{LayerFishBox::kGoldHook, "3"}}) {
        SCOPED_TRACE(c.kind);
        LayerFishBox* box = open(c.kind);
        ASSERT_NE(box, nullptr);
        for (int n = 0; n < LayerFishBox::kPrizeNodes; ++n)
            EXPECT_EQ(box->rootNode->getChildByName("Node_Type_" + std::to_string(n))->isVisible(), n == c.kind) << n;
        clearLog();
        tap(box->buttonList[1].get());
        EXPECT_EQ(shownVideos(), std::vector<std::string>{c.videoId});
        // The box is gone before any result arrives, so the payout cannot depend on it.
        EXPECT_FALSE(isOpen());
    }
}

TEST_F(FishBoxTest, GoldHookVideoSwitchesTheHookOnlyWhenWatched)
{
    // The unwatched round runs first: both rounds share one fishing page, and a hook already
    // turned gold would spoil the false case.
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        LayerFishBox* box = open(LayerFishBox::kGoldHook);
        ASSERT_NE(box, nullptr);
        tap(box->buttonList[1].get());
        HostBridge::onRewardResult(watched, 3);
        step(2);
        LayerFishing* page = home->fishingPage;
        EXPECT_EQ(page->getHook()->isGold(), watched);
        EXPECT_EQ(page->getGoldHookBadge()->isVisible(), watched);
        EXPECT_EQ(LayerFishHome::RewardVideID.load(), -1);
    }
}

TEST_F(FishBoxTest, LivesVideoAddsTenLivesOnlyWhenWatched)
{
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        const int lives = uiData::fishLifeNum;
        LayerFishBox* box = open(LayerFishBox::kLives);
        ASSERT_NE(box, nullptr);
        tap(box->buttonList[1].get());
        HostBridge::onRewardResult(watched, 2);
        // The ten lives arrive through a fly-in, so the count is read only after enough frames for
        // it to end.
        step(240);
        EXPECT_EQ(uiData::fishLifeNum, lives + (watched ? 10 : 0));
    }
}

TEST_F(FishBoxTest, CloseGrantsNothingAndAsksTheHostNothing)
{
    LayerFishBox* box = open(LayerFishBox::kGoldHook);
    ASSERT_NE(box, nullptr);
    const int lives = uiData::fishLifeNum;
    // Calls logged while the box opened are dropped, so the empty list below speaks for the close
    // tap alone.
    clearLog();
    tap(box->buttonList[0].get());
    step(240);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(HostBridge::calls().empty());
    EXPECT_EQ(uiData::fishLifeNum, lives);
    EXPECT_FALSE(home->fishingPage->getHook()->isGold());
}

TEST_F(FishBoxTest, WithoutVideoTheNoticeShowsAndTheBoxStays)
{
    host.ready = false;
    LayerFishBox* box = open(LayerFishBox::kLives);
    ASSERT_NE(box, nullptr);
    clearLog();
    tap(box->buttonList[1].get());
    EXPECT_TRUE(isOpen());
    EXPECT_NE(noVideoNotice(box), nullptr);
    EXPECT_TRUE(shownVideos().empty());
}

} // namespace
