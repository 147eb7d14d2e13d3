// The new-fish popup on the real home pager: its own reward, its 5-lives
// fly-in, collect and the ten-fold video outcomes.
#include "game/screens/LayerFishGood.h"

#include "engine/ui/ImageView.h"
#include "game/screens/ScreenTestFixture.h"
#include "game/state/uiData.h"

#include <string>
#include <vector>

namespace {

// Opens the popup on a running home and follows its two payouts, which take different paths. The
// lives fly in by themselves after opening, while the coins wait for a button: collect pays the
// plain amount, and the video button hands the amount to the home, which pays once the host
// reports a result. Tests let running fly-ins land before they take a coin baseline.
class FishGoodTest : public ScreenTest {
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
    }

    LayerFishGood* open(int fishId)
    {
        auto popup = LayerFishGood::create(fishId);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        home->addChild(popup.get(), 999);
        return popup.get();
    }

    static int coinOf(int fishId)
    {
        // A failed lookup leaves 0 and marks the test as failed.
        int coin = 0;
        EXPECT_TRUE(uiData::getInstance()->getNewFishCoin(fishId, coin));
        return coin;
    }

    size_t openPopups() const
    {
        size_t n = 0;
        // The comparison gives 0 or 1, so the sum counts the popups.
        for (auto& c : home->getChildren())
            n += dynamic_cast<LayerFishGood*>(c.get()) != nullptr;
        return n;
    }

    // Long enough for every coin and life fly-in to land.
    static void settle() { step(240); }

    LayerFishHome* home = nullptr;
};

TEST_F(FishGoodTest, ShowsItsFishAndRewardAndAddsFiveLivesWhenTheFlyInEndsEvenAboveThirty)
{
    // Starting at 30 shows that the gift ignores that limit: 30 + 5 = 35.
    uiData::fishLifeNum = 30;
    LayerFishGood* popup = open(6);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->rewardCoin, coinOf(6));
    EXPECT_EQ(popup->coinLabel->getString(), uiData::getDataNumK(coinOf(6)));
    EXPECT_EQ(popup->fishNameImage->getImageName(), "res/fish_name/6.png");
    EXPECT_EQ(popup->fishImage->getImageName(), "res/fish_items/6.png");
    // After 20 frames the fly-in is still under way, so nothing may have been added yet.
    step(20);
    EXPECT_EQ(uiData::fishLifeNum, 30);
    settle();
    EXPECT_EQ(uiData::fishLifeNum, 35);
    EXPECT_EQ(openPopups(), 1u); // the popup stays until a button is used
}

TEST_F(FishGoodTest, StackedPopupsEachPayTheAmountTheyShow)
{
    // The two rewards must differ, or a popup paying the other one's amount would go unnoticed.
    ASSERT_NE(coinOf(3), coinOf(6));
    LayerFishGood* lower = open(3);
    LayerFishGood* upper = open(6);
    ASSERT_TRUE(lower && upper);
    settle();
    const int start = uiData::curCoin;
    // The player closes them from the top; each pays its own reward.
    tap(upper->buttonList[0].get());
    settle();
    EXPECT_EQ(uiData::curCoin, start + coinOf(6));
    EXPECT_EQ(openPopups(), 1u);
    // The lower popup can take this tap only because the upper one is gone.
    tap(lower->buttonList[0].get());
    settle();
    EXPECT_EQ(uiData::curCoin, start + coinOf(6) + coinOf(3));
    EXPECT_EQ(openPopups(), 0u);
}

TEST_F(FishGoodTest, TenFoldVideoPaysTenTimesWhenWatchedAndThePlainAmountOtherwise)
{
    struct Case {
        bool watched;
        int factor;
    };
    for (Case c : {Case{true, 10}, Case{false, 1}}) {
        SCOPED_TRACE(c.watched);
        LayerFishGood* popup = open(3);
        ASSERT_NE(popup, nullptr);
        settle();
        const int start = uiData::curCoin;
        clearLog();
        tap(popup->buttonList[1].get());
        EXPECT_EQ(shownVideos(), std::vector<std::string>{"4"});
        EXPECT_EQ(openPopups(), 0u);
        // The popup is already closed, so its amount has to be kept in this static until the
        // result comes.
        EXPECT_EQ(LayerFishHome::RewardVideIDCoin, coinOf(3));
        // Waiting without a result must pay nothing, however long the video takes.
        settle();
        EXPECT_EQ(uiData::curCoin, start);
        HostBridge::onRewardResult(c.watched, 4);
        settle();
        EXPECT_EQ(uiData::curCoin, start + c.factor * coinOf(3));
    }
}

TEST_F(FishGoodTest, WithoutVideoTheNoticeShowsAndCollectStillWorks)
{
    host.ready = false;
    LayerFishGood* popup = open(2);
    ASSERT_NE(popup, nullptr);
    settle();
    const int start = uiData::curCoin;
    clearLog();
    tap(popup->buttonList[1].get());
    EXPECT_NE(noVideoNotice(popup), nullptr);
    EXPECT_TRUE(shownVideos().empty());
    // This must stop the test on failure, because the next tap uses the popup pointer.
    ASSERT_EQ(openPopups(), 1u);
    tap(popup->buttonList[0].get());
    settle();
    EXPECT_EQ(uiData::curCoin, start + coinOf(2));
}

TEST_F(FishGoodTest, ClosingBeforeTheLivesLandStillGrantsThem)
{
    const int lives = uiData::fishLifeNum;
    LayerFishGood* popup = open(2);
    ASSERT_NE(popup, nullptr);
    tap(popup->buttonList[0].get());
    // Collecting early grants the lives at once instead of waiting for the fly-in.
    EXPECT_EQ(uiData::fishLifeNum, lives + LayerFishGood::kGreetLives);
    settle();
    // The same total after settling shows that the cut-off fly-in does not grant them a second
    // time.
    EXPECT_EQ(uiData::fishLifeNum, lives + LayerFishGood::kGreetLives);
}

} // namespace
