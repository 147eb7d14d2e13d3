// The round result on the real home pager: the count-up, collect, the
// double-by-video outcomes, the new-fish popups it opens and the one-time
// rate-us prompt.
#include "game/screens/LayerFishWin.h"

#include "game/screens/LayerFishBox.h"
#include "game/screens/LayerFishGood.h"
#include "game/screens/ScreenTestFixture.h"
#include "game/state/uiData.h"

#include <string>
#include <vector>

namespace {

// Puts the result screen on a running home, because its outcome shows up there: popups become
// children of the home and coins arrive through fly-ins that need frames. Tests call startHome()
// first, set caughtFish and then openResult(). Button 0 collects and button 1 asks for the
// doubling video.
class FishWinTest : public ScreenTest {
  protected:
    void startHome()
    {
        uiData::fishTeachIndex = 7; // no tutorial overlay
        scene = LayerFishHome::createScene();
        eng::Director::getInstance()->runWithScene(scene.get());
        step(1);
        home = LayerFishHome::fishHomeInstance;
        ASSERT_NE(home, nullptr);
    }

    // No frame is run here, so the count-up is still at the step made during creation. The pointer
    // belongs to the home's child list and is dead once the screen closes.
    LayerFishWin* openResult(int coin)
    {
        auto win = LayerFishWin::create(coin);
        EXPECT_NE(win, nullptr);
        if (!win) return nullptr;
        home->addChild(win.get(), 999);
        return win.get();
    }

    // The home's children of one screen type, bottom to top.
    std::vector<eng::Node*> popups(const std::string& type) const
    {
        std::vector<eng::Node*> out;
        for (auto& c : home->getChildren())
            if (type == c->getTypeName()) out.push_back(c.get());
        return out;
    }

    // Effects stopped since the last clearLog.
    int effectsStopped() const
    {
        int n = 0;
        const auto& calls = audio.getCalls();
        // Starts at the mark rather than at 0, so stops from earlier cases are not counted.
        for (size_t i = audioMark; i < calls.size(); ++i)
            if (calls[i].name == "stopEffect") ++n;
        return n;
    }

    // Long enough for every coin and life fly-in to land.
    static void settle() { step(240); }

    LayerFishHome* home = nullptr;
};

// The step counts fit an increment of coin / 50 rounded down: 250 rises by 5 and 5000 by 100, both
// in 50 steps. 60 rises by 1 and takes 60, and 149 rises by 2, reaching 148 after 74 steps and its
// exact value on the 75th.
TEST_F(FishWinTest, CountUpReachesTheValueInTheExpectedStepsAndThenStopsTheSound)
{
    struct Case {
        int coin;
        int steps;
    };
    startHome();
    for (Case c : {Case{250, 50}, Case{60, 60}, Case{149, 75}, Case{5000, 50}}) {
        SCOPED_TRACE(c.coin);
        clearLog();
        LayerFishWin* win = openResult(c.coin);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(effectsPlayed("soundfish/score.mp3"), 1);
        // One step ran in init; the rest run one per frame.
        step(c.steps - 2);
        EXPECT_LT(win->shownCoin, c.coin);
        EXPECT_EQ(effectsStopped(), 0);
        step(1);
        EXPECT_EQ(win->shownCoin, c.coin);
        EXPECT_EQ(win->coinLabel->getString(), uiData::getDataNumK(c.coin));
        EXPECT_EQ(effectsStopped(), 1);
        // Further frames after the end must not stop the sound a second time.
        step(5);
        EXPECT_EQ(effectsStopped(), 1);
        win->removeFromParentAndCleanup(true);
    }
}

// A round without coins still has to pass its catch on. Fish 4 is recorded through collect
// although nothing is paid and there is nothing to double.
TEST_F(FishWinTest, ZeroRoundPlaysNoSoundHidesDoubleAndStillRecordsTheFish)
{
    startHome();
    clearLog();
    uiData::getInstance()->caughtFish = {{4, 0}};
    const int coins = uiData::curCoin;
    LayerFishWin* win = openResult(0);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(effectsPlayed("soundfish/score.mp3"), 0);
    EXPECT_EQ(win->coinLabel->getString(), "0");
    EXPECT_FALSE(win->buttonList[1]->isVisible());
    // Not called a great catch.
    EXPECT_TRUE(win->rootNode->getChildByName("Sprite_panel_lost")->isVisible());
    EXPECT_FALSE(win->rootNode->getChildByName("Sprite_panel_win")->isVisible());
    tap(win->buttonList[0].get());
    settle();
    EXPECT_TRUE(popups("LayerFishWin").empty());
    EXPECT_EQ(uiData::curCoin, coins);
    EXPECT_FALSE(uiData::checkFishIsLock(4));
}

TEST_F(FishWinTest, CollectBeforeTheCountEndsStopsTheSoundAndPaysTheFullValue)
{
    startHome();
    const int coins = uiData::curCoin;
    LayerFishWin* win = openResult(1000);
    ASSERT_NE(win, nullptr);
    step(5);
    // Clearing the log just before the tap ties the single stop counted below to collecting, not
    // to the count-up reaching its end.
    clearLog();
    ASSERT_LT(win->shownCoin, 1000);
    tap(win->buttonList[0].get());
    EXPECT_EQ(effectsStopped(), 1);
    EXPECT_TRUE(popups("LayerFishWin").empty());
    // The screen is already gone at this point, so the payment cannot depend on it staying open.
    // The full 1000 is credited, not the amount shown when the tap came.
    EXPECT_EQ(uiData::curCoin, coins); // credited when the fly-in lands
    settle();
    EXPECT_EQ(uiData::curCoin, coins + 1000);
    EXPECT_EQ(LayerFishHome::fishOpenCount, uiData::getFishOpenNum());
}

// Tapping double closes the screen and asks for video 8, but coins and fish wait for the host's
// answer. Watched pays 2 × 300 = 600, not watched the plain 300, and the fish is recorded in both
// cases. Each case uses a different fish because a recorded one would no longer be new and would
// open no greeting.
TEST_F(FishWinTest, DoubleVideoOutcomePaysTwiceOrOnceAndRecordsTheFishOnlyThen)
{
    struct Case {
        bool watched;
        int paid;
        int fish;
    };
    startHome();
    for (Case c : {Case{true, 600, 2}, Case{false, 300, 3}}) {
        SCOPED_TRACE(c.watched);
        uiData::getInstance()->caughtFish = {{c.fish, 0}};
        const int coins = uiData::curCoin;
        LayerFishWin* win = openResult(300);
        ASSERT_NE(win, nullptr);
        clearLog();
        tap(win->buttonList[1].get());
        EXPECT_EQ(shownVideos(), std::vector<std::string>{"8"});
        EXPECT_TRUE(popups("LayerFishWin").empty());
        // Gives a payment made too early time to land, so the unchanged coins below mean that none
        // was started.
        settle();
        EXPECT_EQ(uiData::curCoin, coins);
        EXPECT_TRUE(uiData::checkFishIsLock(c.fish)); // nothing recorded before the outcome

        HostBridge::onRewardResult(c.watched, 8);
        settle();
        EXPECT_EQ(uiData::curCoin, coins + c.paid);
        EXPECT_FALSE(uiData::checkFishIsLock(c.fish));
        ASSERT_EQ(popups("LayerFishGood").size(), 1u);
        // Removed by hand so that the next case again finds exactly one greeting.
        popups("LayerFishGood")[0]->removeFromParentAndCleanup(true);
        // Back at -1, no request is left pending for a later result to match.
        EXPECT_EQ(LayerFishHome::RewardVideID.load(), -1);
    }
}

// Without a ready video the request must not go out and the screen has to stay, since closing it
// here would lose the player's way to collect.
TEST_F(FishWinTest, DoubleWithoutVideoShowsTheNoticeAndKeepsTheScreen)
{
    startHome();
    host.ready = false;
    LayerFishWin* win = openResult(300);
    ASSERT_NE(win, nullptr);
    clearLog();
    tap(win->buttonList[1].get());
    ASSERT_EQ(popups("LayerFishWin").size(), 1u);
    ObjEffectExp* notice = noVideoNotice(win);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getPosition(), eng::Vec2(360, 640));
    EXPECT_TRUE(shownVideos().empty());
    // Collect still works afterwards.
    host.ready = true;
    tap(win->buttonList[0].get());
    EXPECT_TRUE(popups("LayerFishWin").empty());
}

// Of the six catches two lead to a greeting: 3 counts once despite its second entry, 1 is already
// known, 91 gets none and stays locked, and 5 is new. Children are read bottom to top, so the box
// as last entry lies above the greetings.
TEST_F(FishWinTest, CollectOpensOneGreetingPerNewKindThenTheBoxOnTop)
{
    startHome();
    uiData::UnLockFishBox(1); // already known: no greeting
    uiData::getInstance()->caughtFish = {{3, 0}, {1, 0}, {91, 0}, {3, 1}, {5, 0}, {91, 0}};
    LayerFishWin* win = openResult(500);
    ASSERT_NE(win, nullptr);
    tap(win->buttonList[0].get());

    std::vector<std::string> order;
    for (auto& c : home->getChildren()) {
        if (auto* good = dynamic_cast<LayerFishGood*>(c.get()))
            order.push_back("good " + std::to_string(good->rewardCoin));
        if (dynamic_cast<LayerFishBox*>(c.get())) order.push_back("box");
    }
    int coin3 = 0, coin5 = 0;
    // The expected coins come from the game's own table, so the check holds for whatever amounts
    // the content gives.
    ASSERT_TRUE(uiData::getInstance()->getNewFishCoin(3, coin3));
    ASSERT_TRUE(uiData::getInstance()->getNewFishCoin(5, coin5));
    EXPECT_EQ(order,
              (std::vector<std::string>{"good " + std::to_string(coin3), "good " + std::to_string(coin5), "box"}));

    int recorded3 = 0;
    // Counts slots rather than asking for the lock, which would not show that the duplicate catch
    // took a second slot.
    for (const FishInfoSlot& s : uiData::fishInfoBox)
        if (s.fishID == 3) ++recorded3;
    EXPECT_EQ(recorded3, 1);
    EXPECT_FALSE(uiData::checkFishIsLock(5));
    EXPECT_TRUE(uiData::checkFishIsLock(91));
    EXPECT_TRUE(uiData::isHaveNewFish);
    EXPECT_TRUE(uiData::isHavaNewInfo);
}

// The prompt needs more than eight wins: 8 gives nothing and 9 opens it. At 10 the count alone
// would allow it again, and firstRate, set by the first prompt, holds it back.
TEST_F(FishWinTest, RatePromptOpensOnceAfterTheEighthWinOfTheDay)
{
    startHome();
    struct Case {
        int wins;
        bool prompt;
    };
    // Below the threshold nothing; the first time above it the prompt; never again.
    for (Case c : {Case{8, false}, Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.wins);
        // Set before the screen is opened because the prompt is looked for straight away, with no
        // frame run in between.
        uiData::winCountCurDay = c.wins;
        LayerFishWin* win = openResult(100);
        ASSERT_NE(win, nullptr);
        bool found = false;
        for (auto& ch : win->getChildren())
            found = found || std::string(ch->getTypeName()) == "LayerRateSecond";
        EXPECT_EQ(found, c.prompt);
        win->removeFromParentAndCleanup(true);
    }
    EXPECT_TRUE(uiData::firstRate);
}

} // namespace
