// The dropping coin: drop, shine, flight to (360, 480) and one credit.
#include "game/screens/ObjCoin.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/state/uiData.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// A smaller setup than ScreenTest: real resources and a scene, but no host or audio recorder.
// `holder` is the parent that a coin joins and must leave when it lands.
class ObjCoinTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        eng::Director::getInstance()->reset();
        auto* fu = eng::FileUtils::getInstance();
        fu->setDefaultResourceRootPath(HOOKLY_BIN_DIR);
        fu->setSearchPaths({"res"});
        uiData::resetToLoadValues();
        eng::setLogSink([](const std::string&) {});
        scene = eng::Scene::create();
        holder = eng::Node::create();
        scene->addChild(holder.get());
        eng::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override
    {
        eng::Director::getInstance()->reset();
        eng::setLogSink({});
        uiData::resetToLoadValues();
    }
    // Frames are about 1/60 s long, so the 0.6 s flight takes 36 of them.
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            eng::Director::getInstance()->mainLoopStep();
    }
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<eng::Node> holder;
};

// The second argument of create is the credit. The pool starts at 1000, must still hold 1000 when
// the flight begins, and ends at 1000 + 1150 = 2150.
TEST_F(ObjCoinTest, DropsShinesFliesAndCreditsOnce)
{
    auto coin = ObjCoin::create(0, 1150);
    ASSERT_TRUE(coin);
    coin->setPosition(100, 900);
    holder->addChild(coin.get(), 4);
    eng::RefPtr<ObjCoin> watch = coin; // keeps the object readable after removal
    step(10);
    EXPECT_EQ(coin->getPhase(), 0);
    int frames = 10;
    // The frame limits here and below end the loops if a phase never changes, so the checks after
    // them fail instead of the test hanging.
    while (coin->getPhase() == 0 && frames < 200) {
        step(1);
        ++frames;
    }
    EXPECT_EQ(coin->getPhase(), 1);
    EXPECT_EQ(coin->getPosition(), eng::Vec2(100, 900)); // shining in place
    // The switch to the flying z-order marks the start of the flight, from which the 37 frames
    // below are counted.
    while (coin->getLocalZOrder() != ObjCoin::kFlyZOrder && frames < 400) {
        step(1);
        ++frames;
    }
    ASSERT_EQ(coin->getLocalZOrder(), ObjCoin::kFlyZOrder);
    EXPECT_EQ(uiData::curAquariaCoin, 1000);
    step(37); // 0.6 s of flight and the credit
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(coin->getPosition(), eng::Vec2(360, 480));
    EXPECT_EQ(uiData::curAquariaCoin, 2150);
    // Many more frames pass to show that a landed coin isn't credited again.
    step(300);
    EXPECT_EQ(uiData::curAquariaCoin, 2150);
}

TEST_F(ObjCoinTest, AKindWithoutALayoutIsNotCreated)
{
    EXPECT_FALSE(ObjCoin::create(7, 50));
}

} // namespace

TEST_F(ObjCoinTest, ALandingCoinSaturatesThePool)
{
    // Only 47 is left below INT_MAX, so adding 1150 would overflow by 1103. The pool must stop at
    // INT_MAX and not wrap to a negative value.
    uiData::curAquariaCoin = 2147483600;
    auto coin = ObjCoin::create(0, 1150);
    ASSERT_TRUE(coin);
    holder->addChild(coin.get(), 4);
    eng::RefPtr<ObjCoin> watch = coin;
    // Leaving the parent is the sign of landing, and the credit must be in by that same frame.
    for (int i = 0; i < 600 && coin->getParent(); ++i)
        step(1);
    ASSERT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(uiData::curAquariaCoin, INT_MAX);
}
