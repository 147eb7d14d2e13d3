// The aquarium page driven headless on the real content: the labels, the
// coin drops of aquarium fish, loading new collection entries, the collect
// button, and the payout through the home's reward dispatcher.
#include "game/screens/LayerFishAquaria.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/ObjCoin.h"
#include "game/state/uiData.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/Tools.h"
#include "tests/game/screens/HeadlessContent.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using FakeHost = VideoHost;

// Drives the aquarium page frame by frame, first alone in a scene and then as part of the home.
// Fish come from uiData::fishInfoBox, drop coins after a fixed number of frames, and a landed coin
// adds its value to the pool in uiData::curAquariaCoin. A rewarded video then moves the pool into
// uiData::curCoin. All of this is static state, so the fixture resets it around a test, and box
// entries must be set before the page is opened or loaded again. The scene owns the page, and the
// fixture keeps a plain pointer to it.
class AquariaPageTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        eng::Director::getInstance()->reset();
        writable = useBuiltContent("aquaria");
        freshState();
        setHost(&host);
        HostBridge::clearCalls();
        eng::setLogSink([](const std::string&) {});
    }

    void TearDown() override
    {
        // The director and the fixture both give up the scene before the host and the game's
        // values are taken away, so no page is left running without them.
        eng::Director::getInstance()->reset();
        scene = nullptr;
        // The host is a member of the fixture and ends with it, so the global pointer to it has to
        // be cleared first.
        setHost(nullptr);
        eng::setLogSink({});
        Tools::setRandomSource({});
        uiData::resetToLoadValues();
        LayerFishHome::fishOpenCount = 0;
        dropWritable(writable);
    }

    // Also called inside a test that opens several pages, so that every pass starts from the same
    // pool, an unchanged box and the same sequence of std::rand draws.
    static void freshState()
    {
        uiData::resetToLoadValues();
        uiData::getInstance();
        Tools::setRandomSource({});
        std::srand(11);
    }

    // A scene holding only the page.
    void open()
    {
        scene = eng::Scene::create();
        auto layer = LayerFishAquaria::create();
        ASSERT_TRUE(layer);
        // Valid while the scene lives: a second open() replaces the scene, and the pointer must
        // then be read again.
        page = layer.get();
        scene->addChild(page);
        eng::Director::getInstance()->runWithScene(scene.get());
    }

    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            eng::Director::getInstance()->mainLoopStep();
    }

    // Finds the coins among the direct children of the root. The pointers hold no reference, so
    // use them before further frames let the coins land and go.
    std::vector<ObjCoin*> coins() const
    {
        std::vector<ObjCoin*> out;
        for (auto& c : page->rootNode->getChildren())
            if (auto* coin = dynamic_cast<ObjCoin*>(c.get())) out.push_back(coin);
        return out;
    }

    int countKind(int id) const
    {
        int n = 0;
        for (auto& o : page->getSeaObjects())
            n += o->getFishID() == id ? 1 : 0;
        return n;
    }

    // Lists the arguments of the reward video requests in the order they reached the bridge,
    // whether or not the call had any effect in the host.
    std::vector<std::string> videosShown() const
    {
        std::vector<std::string> out;
        for (auto& call : HostBridge::calls())
            if (call.method == "showRewardAd") out.push_back(call.arg);
        return out;
    }

    FakeHost host;
    std::filesystem::path writable;
    eng::RefPtr<eng::Scene> scene;
    LayerFishAquaria* page = nullptr;
};

TEST_F(AquariaPageTest, FreshStartShowsThePoolAndOnlyBubbles)
{
    open();
    step(1);
    EXPECT_EQ(page->coinLabel->getString(), "1000");
    EXPECT_EQ(page->numLabel->getString(), "0");
    ASSERT_EQ(page->getSeaObjects().size(), 4u);
    EXPECT_EQ(countKind(ObjFish::kBubble), 4);
    ASSERT_NE(page->buttonList[0], nullptr);
    EXPECT_TRUE(page->buttonList[0]->isPressedActionEnabled());
    // Longer than the longest drop period used in these tests, 1800 frames, so bubbles had time to
    // drop a coin if they could.
    step(1900);
    EXPECT_TRUE(coins().empty());
    EXPECT_EQ(uiData::curAquariaCoin, 1000);
}

TEST_F(AquariaPageTest, LabelsFollowThePoolAndTheCollectionCount)
{
    open();
    uiData::curAquariaCoin = 123456;
    LayerFishHome::fishOpenCount = 7;
    step(1);
    EXPECT_EQ(page->coinLabel->getString(), uiData::getDataNumK(123456));
    EXPECT_EQ(page->numLabel->getString(), "7");
    EXPECT_GT(page->coinLabel->getScale(), 1.0f); // the label jumped
}

TEST_F(AquariaPageTest, FishDropTheirLevelInCoinsEveryPeriod)
{
    struct Case {
        int id, level, period;
    };
    // Fish 10 appears at two levels with the same period: the level sets how many coins fall, not
    // how often.
    const Case cases[] = {{10, 1, 900}, {10, 5, 900}, {19, 1, 1800}, {23, 3, 1200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fish " << c.id << " level " << c.level);
        freshState();
        uiData::fishInfoBox[0] = {c.id, c.level};
        open();
        ASSERT_EQ(countKind(c.id), 1);
        // Fish already in the box when the page opens come before the bubbles, so the one from
        // slot 0 is object 0.
        ObjFish* fish = page->getSeaObjects()[0].get();
        EXPECT_EQ(LayerFishAquaria::dropPeriod(c.id), c.period);
        // Stops one frame short of the period, at count 899 for fish 10, to show that nothing
        // falls early and that the very next frame drops the coins.
        while (fish->getFrameCount() < c.period - 1)
            step(1);
        EXPECT_TRUE(coins().empty());
        step(1);
        std::vector<ObjCoin*> dropped = coins();
        ASSERT_EQ(static_cast<int>(dropped.size()), c.level);
        for (ObjCoin* coin : dropped) {
            EXPECT_EQ(coin->getKind(), 0);
            // A coin is worth fifty times the fish's id. Fish 10 at level 5 drops five coins of
            // 500, which makes 2500 in all.
            EXPECT_EQ(coin->getValue(), c.id * 50);
            EXPECT_EQ(coin->getLocalZOrder(), LayerFishAquaria::kCoinZOrder);
            float dx = coin->getPositionX() - fish->getFishX();
            float dy = coin->getPositionY() - fish->getFishY();
            // Coins scatter up and to the right of the fish by less than 200; the lower bound of
            // -1 leaves room for rounding.
            EXPECT_GT(dx, -1.0f);
            EXPECT_LT(dx, 200.0f);
            EXPECT_GT(dy, -1.0f);
            EXPECT_LT(dy, 200.0f);
        }
        // Read while the coins are still in the air, because the pool grows when they land and not
        // when they drop.
        int pool = uiData::curAquariaCoin;
        step(300); // drop, shine, flight
        EXPECT_TRUE(coins().empty());
        EXPECT_EQ(uiData::curAquariaCoin, pool + c.level * c.id * 50);
    }
}

TEST_F(AquariaPageTest, NewEntriesAreLoadedOnceAndTheTankIsCapped)
{
    uiData::fishInfoBox[0] = {3, 1};
    open();
    ASSERT_EQ(page->getSeaObjects().size(), 5u);
    uiData::fishInfoBox[1] = {4, 1};
    uiData::fishInfoBox[2] = {5, 1};
    page->loadOpenFishNews();
    // The second call must find nothing new: 5 objects plus the 2 new fish stay at 7.
    page->loadOpenFishNews();
    EXPECT_EQ(page->getSeaObjects().size(), 7u);
    // Counts entries taken from the box, so the four bubbles are not in it.
    EXPECT_EQ(page->getLoadedEntries(), 3);
    // New fish come after the bubbles.
    EXPECT_EQ(page->getSeaObjects()[5]->getFishID(), 4);
    EXPECT_EQ(page->getSeaObjects()[6]->getVariant(), 2);

    for (int i = 3; i < uiData::kFishBoxSlots; ++i)
        uiData::fishInfoBox[i] = {1 + i % 53, 1};
    page->loadOpenFishNews();
    page->loadOpenFishNews();
    // The four bubbles and 100 fish; calling again does not push the tank past that.
    EXPECT_EQ(page->getSeaObjects().size(), 104u);
}

TEST_F(AquariaPageTest, CollectAsksForVideoOneOrShowsTheNotice)
{
    open();
    step(2);
    eng::Button* collect = page->buttonList[0].get();
    ASSERT_NE(collect, nullptr);
    // The handler is called directly, without a touch travelling through the scene. At this point
    // the host has no video, so the release ends in a notice.
    page->menuItemsCallback(collect, eng::Widget::TouchEventType::BEGAN);
    page->menuItemsCallback(collect, eng::Widget::TouchEventType::ENDED);
    bool notice = false;
    for (auto& c : page->getChildren())
        notice |= dynamic_cast<ObjEffectExp*>(c.get()) != nullptr;
    EXPECT_TRUE(notice);
    EXPECT_TRUE(videosShown().empty());
    host.videoReady = true;
    page->menuItemsCallback(collect, eng::Widget::TouchEventType::ENDED);
    EXPECT_EQ(videosShown(), std::vector<std::string>{"1"});
    // Asking for the video moves no money; the pool is paid out when the result comes back.
    EXPECT_EQ(uiData::curAquariaCoin, 1000);
}

// The pager's own aquarium page: rewards reach it through the dispatcher
// and landing coins flash its pig.
class AquariaOnHomeTest : public AquariaPageTest {
  protected:
    // A failed ASSERT leaves just this helper, not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop before they use a null home.
    void openHome()
    {
        scene = LayerFishHome::createScene();
        ASSERT_TRUE(scene);
        eng::Director::getInstance()->runWithScene(scene.get());
        step(1);
        home = LayerFishHome::fishHomeInstance;
        ASSERT_NE(home, nullptr);
        ASSERT_NE(home->aquariaPage, nullptr);
    }
    LayerFishHome* home = nullptr;
};

TEST_F(AquariaOnHomeTest, VideoRewardPaysThePoolAndLeavesOne)
{
    ASSERT_NO_FATAL_FAILURE(openHome());
    int coins = uiData::curCoin;
    struct Case {
        int paid;
    };
    // The first payout leaves 1 in the pool, and that 1 is exactly what the second pass pays.
    for (const Case c : {Case{1000}, Case{1}}) {
        SCOPED_TRACE(c.paid);
        // The report is stored here and acted on in the next frame. That frame already sets the
        // pool to 1, while the balance is checked after the coins have flown in.
        LayerFishHome::onRewardVideoAdResult(true, 1);
        step(1);
        EXPECT_EQ(uiData::curAquariaCoin, 1);
        step(300); // the coin fly-in
        EXPECT_EQ(uiData::curCoin, coins + c.paid);
        coins = uiData::curCoin;
    }
    LayerFishHome::onRewardVideoAdResult(false, 1); // not watched: nothing
    step(300);
    EXPECT_EQ(uiData::curCoin, coins);
    EXPECT_EQ(uiData::curAquariaCoin, 1);
}

TEST_F(AquariaOnHomeTest, ALandingCoinFlashesTheHomesPig)
{
    ASSERT_NO_FATAL_FAILURE(openHome());
    LayerFishAquaria* aquaria = home->aquariaPage;
    eng::ActionTimeline* pig = aquaria->getPigTimeline();
    ASSERT_NE(pig, nullptr);
    // The timeline's start frame tells its animations apart: it changes for the flash and comes
    // back with the idle loop.
    int idleStart = pig->getStartFrame();
    auto coin = ObjCoin::create(0, 50);
    ASSERT_TRUE(coin);
    aquaria->rootNode->addChild(coin.get(), 4);
    // Calls the landing directly to skip the flight. The coin's 50 goes onto the starting pool of
    // 1000, giving 1050.
    coin->EndOfFly();
    EXPECT_NE(pig->getStartFrame(), idleStart);
    EXPECT_EQ(uiData::curAquariaCoin, 1050);
    step(120); // the flash ends and the idle loop returns
    EXPECT_EQ(pig->getStartFrame(), idleStart);
    EXPECT_TRUE(pig->isLooping());
}

} // namespace

// The largest pool meets a balance that is not empty: 1000 + INT_MAX does not fit an int, so the
// balance has to stop at INT_MAX instead of wrapping to a negative number. The pool still falls to
// 1, as with any other payout.
TEST_F(AquariaOnHomeTest, AFullPoolIsPaidWholeIntoSaturatedCoins)
{
    ASSERT_NO_FATAL_FAILURE(openHome());
    uiData::curCoin = 1000;
    uiData::curAquariaCoin = INT_MAX;
    LayerFishHome::onRewardVideoAdResult(true, 1);
    step(1);
    EXPECT_EQ(uiData::curAquariaCoin, 1);
    step(300);
    EXPECT_EQ(uiData::curCoin, INT_MAX);
}
