// The home's rewarded-video dispatcher, its coin and life fly-ins and the
// tutorial steps it owns.
#include "engine/ui/TextAtlas.h"
#include "game/fishing/FishingScreens.h"
#include "game/fishing/LayerFishing.h"
#include "game/fishing/LayerTeach.h"
#include "game/platform/jni/VarnSDK.h"
#include "game/screens/LayerFishMap.h"
#include "game/screens/LayerFishWin.h"
#include "game/ui/uiTools.h"
#include "tests/game/screens/LayerFishHomeTestFixture.h"

namespace {

// The label of the first coin or life fly-in on the home, or null.
eng::TextAtlas* flyInLabel(LayerFishHome* home)
{
    // Other nodes may carry a label of the same name, so a match counts only when the home's
    // direct child sits at z-order 2. A child without the label gives null, which the cast passes
    // through.
    for (auto& c : home->getChildren())
        if (auto* l = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(c.get(), "AtlasLabel_add_score")))
            if (c->getLocalZOrder() == 2) return l;
    return nullptr;
}

} // namespace

// The host call only stores the id and result; the home's next frame uses them up and sets the id
// back to -1. With a round reward of 500, id 8 pays 1000 when watched and 500 when not, while
// unwatched ids 6 and 2 pay nothing and start no fly-in.
TEST_F(HomeTest, RoundRewardsFromTheHostArePaidOnTheNextFrame)
{
    struct Case {
        bool ok;
        int id;
        int coins; // paid once the fly-in ends
    } cases[] = {{true, 8, 1000}, {false, 8, 500}, {false, 6, 0}, {false, 2, 0}};
    startHome();
    for (const Case& c : cases) {
        uiData::curCoin = 0;
        LayerFishWin::winRewardCoin = 500;
        uiData::getInstance()->caughtFish.clear();
        HostBridge::onRewardResult(c.ok, c.id);
        EXPECT_EQ(LayerFishHome::RewardVideID.load(), c.id);
        step(1);
        EXPECT_EQ(LayerFishHome::RewardVideID.load(), -1) << c.id;
        EXPECT_FALSE(LayerFishHome::RewardResult.load());
        EXPECT_EQ(flyInLabel(home) != nullptr, c.coins > 0) << c.ok << " " << c.id;
        step(400);
        EXPECT_EQ(uiData::curCoin, c.coins) << c.ok << " " << c.id;
    }
}

TEST_F(HomeTest, RoleAndShipResultsStayPendingForTheirScreens)
{
    startHome();
    ASSERT_TRUE(VarnSDK::rewardAdCallback_); // the door the JNI export calls
    for (int id : {12, 13}) {
        VarnSDK::rewardAdCallback_(true, id);
        // One frame is enough for the home to use up its own ids, so an id that survives three is
        // being left alone.
        step(3);
        EXPECT_EQ(LayerFishHome::RewardVideID.load(), id);
        EXPECT_TRUE(LayerFishHome::RewardResult.load());
    }
}

TEST_F(HomeTest, CoinFlyInPaysOnlyWhenItsAnimationEnds)
{
    startHome();
    uiData::curCoin = 100;
    // Zero and negative amounts must not start a fly-in at all.
    home->addCoinAct(0, eng::Vec2(360, 640), 0);
    home->addCoinAct(-5, eng::Vec2(360, 640), 0);
    EXPECT_EQ(flyInLabel(home), nullptr);

    home->addCoinAct(15000, eng::Vec2(360, 640), 0);
    eng::TextAtlas* label = flyInLabel(home);
    ASSERT_NE(label, nullptr);
    // 15000 is shortened to 15, with a slash in the thousands place.
    EXPECT_EQ(label->getString(), "15/");
    step(2);
    EXPECT_EQ(uiData::curCoin, 100);
    int frames = 0;
    // The frame limit turns a fly-in that never ends into a failure instead of a hang.
    while (flyInLabel(home) && frames < 600) {
        step(1);
        ++frames;
    }
    EXPECT_LT(frames, 600);
    // Checked on the very frame the label disappears, so the payment may not come later than that:
    // 100 + 15000 = 15100.
    EXPECT_EQ(uiData::curCoin, 15100);
    EXPECT_TRUE(std::filesystem::exists(savePath()));
    step(300);
    EXPECT_EQ(uiData::curCoin, 15100); // paid once, although its timeline loops
}

TEST_F(HomeTest, LifeFlyInAddsLivesPastTheCapWhenItEnds)
{
    startHome();
    uiData::fishLifeNum = 28;
    home->addFlyLife(10, eng::Vec2(360, 640));
    eng::TextAtlas* label = flyInLabel(home);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), ".10");
    EXPECT_EQ(uiData::fishLifeNum, 28);
    step(600);
    EXPECT_EQ(flyInLabel(home), nullptr);
    // 28 + 10 = 38, not cut to 30.
    EXPECT_EQ(uiData::fishLifeNum, 38);

    // Called directly, this adds the lives at once and accepts a null sender: 38 + 2 = 40.
    home->funcAddLifeDelay(nullptr, 2);
    EXPECT_EQ(uiData::fishLifeNum, 40);
}

TEST_F(HomeTest, NewPlayerSeesTheFirstOverlayUntilPlayIsPressed)
{
    uiData::fishTeachIndex = 0;
    uiData::fishLifeNum = 5;
    startHome();
    // Tutorial overlays are found by tag 1002, so a null here means that none is showing.
    ASSERT_NE(home->getChildByTag(1002), nullptr);
    EXPECT_EQ(home->getChildByTag(1002)->getLocalZOrder(), 999);

    tapAt(eng::Vec2(60, 1200)); // outside the spotlight: swallowed
    EXPECT_EQ(home->fishingPage->getRoundState(), LayerFishing::kIdle);
    EXPECT_NE(home->getChildByTag(1002), nullptr);

    // One press does everything: it removes the overlay, moves the tutorial from 0 to 1, starts
    // the round, takes one of the five lives and hides the bottom bar.
    tap(home->fishingPage->getButton(4));
    EXPECT_EQ(home->getChildByTag(1002), nullptr);
    EXPECT_EQ(uiData::fishTeachIndex, 1);
    EXPECT_NE(home->fishingPage->getRoundState(), LayerFishing::kIdle);
    EXPECT_EQ(uiData::fishLifeNum, 4);
    EXPECT_FALSE(home->bottomBar->isVisible());
}

TEST_F(HomeTest, TutorialMapStepOpensTheMapOnMapOne)
{
    // The step needs both a line of 10 and tutorial index 6. The first two cases each miss one of
    // them.
    startHome();
    struct Case {
        int line;
        int teach;
        bool shown;
    } cases[] = {{9, 6, false}, {10, 5, false}, {10, 6, true}};
    for (const Case& c : cases) {
        uiData::fishLineM = c.line;
        uiData::fishTeachIndex = c.teach;
        home->addTeachBtMap();
        EXPECT_EQ(home->getChildByTag(1002) != nullptr, c.shown) << c.line << " " << c.teach;
    }
    // The theme is 0 while the map must open on page 1, so the page cannot simply be the theme
    // number.
    uiData::ThemeID = 0;
    tap(home->buttonList[2].get());
    EXPECT_EQ(home->getChildByTag(1002), nullptr);
    EXPECT_EQ(uiData::fishTeachIndex, 7);
    auto maps = childrenOfType("LayerFishMap");
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(static_cast<LayerFishMap*>(maps[0])->pageView->getCurrentPageIndex(), 1);
    // The page request is used up once the map has opened.
    EXPECT_EQ(LayerFishMap::TeachPageIndex, -1);
}

TEST_F(HomeTest, UpgradeStepsWaitUntilBothUpgradesCanBePaid)
{
    uiData::fishTeachIndex = 2;
    startHome();
    int line = 0;
    int hook = 0;
    ASSERT_TRUE(uiData::getInstance()->getLineUpgradeCost(uiData::fishLineM, line));
    ASSERT_TRUE(uiData::getInstance()->getHookUpgradeCost(uiData::fishHookNum, hook));
    // Enough for the line alone would strand the player behind the hook overlay.
    for (int coins : {line - 1, line + hook - 1}) {
        // The first amount is one coin short of the line; the second pays for the line but leaves
        // the hook one coin short.
        uiData::curCoin = coins;
        FishingScreens::showTeach(2);
        EXPECT_EQ(home->getChildByTag(1002), nullptr) << coins;
    }
    // The exact sum is enough, and ending at 0 shows that both upgrades were charged in full.
    uiData::curCoin = line + hook;
    FishingScreens::showTeach(2);
    ASSERT_NE(home->getChildByTag(1002), nullptr);
    step(1);

    tap(home->fishingPage->getButton(1));
    auto* next = dynamic_cast<LayerTeach*>(home->getChildByTag(1002));
    ASSERT_NE(next, nullptr);
    // The new overlay has the same tag as the old one, so only its teachId shows that the step
    // moved on.
    EXPECT_EQ(next->teachId, 3);
    EXPECT_EQ(uiData::fishTeachIndex, 3);
    step(1);

    tap(home->fishingPage->getButton(2));
    EXPECT_EQ(home->getChildByTag(1002), nullptr);
    EXPECT_EQ(uiData::fishTeachIndex, 4);
    EXPECT_EQ(uiData::curCoin, 0);
}

TEST_F(HomeTest, LifeFlyInSaturatesAtTheLargestCount)
{
    startHome();
    // Seven below INT_MAX: the first 6 still fits and gives 2147483646, while the second would
    // reach 2147483652 and is held at 2147483647.
    uiData::fishLifeNum = 2147483640;
    home->funcAddLifeDelay(nullptr, 6);
    EXPECT_EQ(uiData::fishLifeNum, 2147483646);
    home->funcAddLifeDelay(nullptr, 6); // used to wrap to -2147483644
    EXPECT_EQ(uiData::fishLifeNum, INT_MAX);
}
