// The store page and the two store popups: which reward id each offer asks
// for, what happens without a video, and the payouts through the home.
#include "game/screens/LayerFishStore.h"
#include "game/screens/LayerStorePower.h"
#include "game/screens/LayerStroeGold.h"
#include "tests/game/screens/ScreenTestFixture.h"

#include <functional>

namespace {

// Function members let one test body drive three classes that share only LayerBase. Both functions
// of a case must come from the same class, because `button` relies on the type that `create` made.
struct StoreCase {
    const char* name;
    std::function<eng::RefPtr<LayerBase>()> create;
    std::function<eng::Button*(LayerBase*, int)> button;
    int button1Id; // the reward id of "Button_1"
    bool isPopup;  // popups close after a requested video and on "Button_0"
};

// The lambdas capture nothing and exist once per T. The downcast is unchecked and so is the index,
// so pass only the layer this case created and a button number it has.
template <class T> StoreCase storeCase(const char* name, int id, bool isPopup)
{
    return {name, [] { return eng::RefPtr<LayerBase>(T::create().get()); },
            [](LayerBase* l, int i) { return static_cast<T*>(l)->buttonList[static_cast<size_t>(i)].get(); }, id,
            isPopup};
}

const StoreCase kStores[] = {
    storeCase<LayerFishStore>("FishStore", 7, false),
    storeCase<LayerStorePower>("StorePower", 11, true),
    storeCase<LayerStroeGold>("StroeGold", 7, true),
};

void PrintTo(const StoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayerStoreTest : public ScreenTest, public ::testing::WithParamInterface<StoreCase> {
  protected:
    void open()
    {
        screen = GetParam().create();
        ASSERT_NE(screen, nullptr);
        scene->addChild(screen.get(), 999);
        // Thirty frames run before any tap, and the log is cleared after them, so sounds and host
        // calls made while opening don't count in a test.
        step(30);
        clearLog();
    }
    eng::Button* button(int i) { return GetParam().button(screen.get(), i); }
    // This reference keeps a popup alive after it leaves the scene, which is what lets the tests
    // read its parent once it has closed.
    eng::RefPtr<LayerBase> screen;
};

TEST_P(LayerStoreTest, VideoButtonAsksForItsRewardId)
{
    open();
    tap(button(1));
    EXPECT_EQ(shownVideos(), std::vector<std::string>{std::to_string(GetParam().button1Id)});
    // One comparison covers both kinds: a popup must have lost its parent by the end of the tap,
    // while the page must still have one.
    EXPECT_EQ(screen->getParent() == nullptr, GetParam().isPopup);
    EXPECT_EQ(effectsPlayed("soundfish/btbutton.mp3"), 1);
}

TEST_P(LayerStoreTest, WithoutAVideoTheNoticeShowsAndTheScreenStays)
{
    host.ready = false;
    open();
    tap(button(1));
    EXPECT_TRUE(shownVideos().empty());
    EXPECT_NE(screen->getParent(), nullptr);
    // The notice is looked up among the direct children of the screen, so it has to be attached
    // there and not to the scene.
    ObjEffectExp* notice = noVideoNotice(screen.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getPosition(), eng::Vec2(360, 640));
    EXPECT_EQ(notice->getLocalZOrder(), 999);
    if (GetParam().isPopup) {
        // The player can still close it.
        tap(button(0));
        EXPECT_EQ(screen->getParent(), nullptr);
    }
}

TEST_P(LayerStoreTest, TouchesElsewhereAreClaimedOnlyByPopups)
{
    open();
    eng::Touch touch;
    // The handler is called directly, past the input queue, with a null event, so its answer must
    // not depend on the event.
    EXPECT_EQ(screen->onTouchBegan(&touch, nullptr), GetParam().isPopup);
}

// The result becomes part of the test's name, so GoogleTest needs it unique and free of spaces and
// punctuation.
std::string storeName(const ::testing::TestParamInfo<StoreCase>& info)
{
    return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Screens, LayerStoreTest, ::testing::ValuesIn(kStores), storeName);

class LayerFishStorePageTest : public ScreenTest {};

TEST_F(LayerFishStorePageTest, LivesButtonAsksForRewardSix)
{
    auto page = LayerFishStore::create();
    ASSERT_NE(page, nullptr);
    scene->addChild(page.get());
    step(30);
    clearLog();
    tap(page->buttonList[0].get());
    tap(page->buttonList[0].get());
    // No limit between two offers.
    EXPECT_EQ(shownVideos(), (std::vector<std::string>{"6", "6"}));
}

TEST_F(LayerFishStorePageTest, PayoutsWithoutTheHomeDoNothing)
{
    // The payouts are static and need no page, but they do need a running home. With a null
    // instance both counters must keep the values read just below.
    ASSERT_EQ(LayerFishHome::fishHomeInstance, nullptr);
    int lives = uiData::fishLifeNum, coins = uiData::curCoin;
    LayerFishStore::btAddLife();
    LayerFishStore::btAddCoin();
    EXPECT_EQ(uiData::fishLifeNum, lives);
    EXPECT_EQ(uiData::curCoin, coins);
}

} // namespace

namespace {

// `lives` and `coins` are the gain of a single round, not totals.
struct PayoutCase {
    int id;
    bool watched;
    int lives; // added once the fly-in ends
    int coins;
};

void PrintTo(const PayoutCase& c, std::ostream* os)
{
    *os << "id " << c.id << (c.watched ? " watched" : " skipped");
}

class StorePayoutTest : public ScreenTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(StorePayoutTest, EachWatchedVideoPaysInFullThroughTheHome)
{
    // The home takes the place of the fixture's scene; without it the payouts would change
    // nothing.
    LayerFishHome* home = startHome();
    ASSERT_NE(home, nullptr);
    const PayoutCase& c = GetParam();
    // The second round shows that a payout leaves nothing behind that blocks or doubles the next
    // one. A watched id 7 gives 50000 coins in each round, 100000 in total.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        int lives = uiData::fishLifeNum, coins = uiData::curCoin;
        HostBridge::onRewardResult(c.watched, c.id);
        step(240);
        // -1 means that no reward is waiting. It must come back after a skipped video too,
        // although that pays nothing.
        EXPECT_EQ(LayerFishHome::RewardVideID.load(), -1);
        EXPECT_EQ(uiData::fishLifeNum - lives, c.lives);
        EXPECT_EQ(uiData::curCoin - coins, c.coins);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StorePayoutTest,
                         ::testing::Values(PayoutCase{6, true, 10, 0}, PayoutCase{7, true, 0, 50000},
                                           PayoutCase{9, true, 10, 0}, PayoutCase{10, true, 0, 50000},
                                           PayoutCase{11, true, 10, 0}, PayoutCase{6, false, 0, 0},
                                           PayoutCase{7, false, 0, 0}),
                         [](const ::testing::TestParamInfo<PayoutCase>& info) {
                             // Ids 6 and 7 occur twice, so the suffix is what keeps the names
                             // apart: Id6Watched and Id6Skipped.
                             return "Id" + std::to_string(info.param.id) + (info.param.watched ? "Watched" : "Skipped");
                         });

} // namespace
