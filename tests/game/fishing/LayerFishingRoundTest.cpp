/*
 * Plays rounds from the tap on play back to idle and checks states, scores, frame counts, hook
 * movement and the labels and buttons that follow uiData. Values in uiData go in before the rise
 * or before a step, because the page takes them up while it runs. In the catch tests parkSea comes
 * before placeAtHook, as it moves all sea objects and would undo the placing. Times are counted in
 * frames of 1/60 s, so a changed speed or duration on the page shows up here as a different count.
 */
#include "engine/timeline/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/fishing/ObjLineHook.h"
#include "game/ui/uiTools.h"
#include "tests/game/fishing/FishingPageFixture.h"

using eng::Vec2;

// A complete round without a full hook: the cast costs one life and adds one play, and the top bar
// gives way to the hook badge until the round is over.
TEST_F(FishingPageTest, LineLevelThreeDropsTo4480AndRisesFor320Frames)
{
    uiData::fishLineM = 3;
    uiData::fishHookNum = 1000; // a full hook must not end this rise
    int lives = uiData::fishLifeNum;
    int plays = uiData::winCountCurDay;
    startRise();
    EXPECT_EQ(uiData::fishLifeNum, lives - 1);
    EXPECT_EQ(uiData::winCountCurDay, plays + 1);
    EXPECT_FLOAT_EQ(page->getSeaContainer()->getPositionY(), 4480.0f);
    EXPECT_FALSE(page->getTopBar()->isVisible());
    EXPECT_TRUE(page->getHookNumBadge()->isVisible());

    int frames = stepUntilState(LayerFishing::kReelingUp);
    // The rise moves the sea 10 units a frame, so 320 frames cover 3200 of the 4480 and leave
    // 1280, where the reel-up to the surface takes over.
    EXPECT_EQ(frames, 320);

    // Surface reel-up, reel-in, then the round ends and logs its result.
    EXPECT_LT(stepUntilState(LayerFishing::kIdle), 2000);
    EXPECT_FLOAT_EQ(page->getSeaContainer()->getPositionY(), 0.0f);
    EXPECT_TRUE(page->getTopBar()->isVisible());
    EXPECT_TRUE(page->getButton(4)->isVisible());
    EXPECT_FALSE(page->getHookNumBadge()->isVisible());
    char line[64];
    // Score and catch count still hold the finished round's values in the idle state, so the
    // expected log line can be built from them.
    std::snprintf(line, sizeof line, "round end: score %d, catches %d", page->getRoundScore(), page->getCatchCount());
    EXPECT_TRUE(logged(line));
}

TEST_F(FishingPageTest, PlayWithoutLivesOpensTheStoreOnly)
{
    uiData::fishLifeNum = 0;
    int plays = uiData::winCountCurDay;
    tap(page->getButton(4));
    // Waits a full second so that a cast starting late would be noticed too.
    step(60);
    EXPECT_EQ(page->getRoundState(), LayerFishing::kIdle);
    EXPECT_EQ(uiData::fishLifeNum, 0);
    // The press counts as a play even though no round starts and no life is taken.
    EXPECT_EQ(uiData::winCountCurDay, plays + 1);
    EXPECT_TRUE(logged("LayerStorePower"));

    // A press count at its top stays there (no wrap to negative).
    uiData::winCountCurDay = INT32_MAX;
    // Lives are still 0, so this direct call again starts no round and exercises the counter at
    // its limit.
    page->startPlay();
    EXPECT_EQ(uiData::winCountCurDay, INT32_MAX);
}

TEST_F(FishingPageTest, FullHookInOneFrameLeavesTheFourthFish)
{
    uiData::fishHookNum = 3;
    startRise();
    parkSea();
    std::vector<ObjFish*> fish = objectsOfKind(2);
    ASSERT_GE(fish.size(), 4u);
    for (int i = 0; i < 4; ++i)
        placeAtHook(fish[i]);
    step(1);
    EXPECT_EQ(page->getCatchCount(), 3);
    EXPECT_EQ(page->getRoundState(), LayerFishing::kReelingUp);
    // The loop walks the list backwards: the first of the four is left.
    EXPECT_FALSE(fish[0]->isHidden());
    EXPECT_TRUE(fish[1]->isHidden());
    EXPECT_TRUE(fish[2]->isHidden());
    EXPECT_TRUE(fish[3]->isHidden());
    EXPECT_EQ(page->getHook()->getHookFish().size(), 3u);
    EXPECT_EQ(uiData::getInstance()->caughtFish.size(), 3u);
    // The variants come from the sea's own random choice, so the expected score is summed from the
    // three fish really caught, at the normal hook's rate.
    int expected = 0;
    for (int i = 1; i < 4; ++i)
        expected += LayerFishing::catchScore(2, fish[i]->getVariant(), false);
    EXPECT_EQ(page->getRoundScore(), expected);
}

TEST_F(FishingPageTest, BombAfterTwoCatchesLosesTheScoreAfterSixTenths)
{
    // Five hooks leave room after two catches, so it is the bomb and not a full hook that ends the
    // rise.
    uiData::fishHookNum = 5;
    startRise();
    parkSea();
    std::vector<ObjFish*> fish = objectsOfKind(3);
    placeAtHook(fish[0]);
    placeAtHook(fish[1]);
    step(1);
    ASSERT_EQ(page->getCatchCount(), 2);
    ASSERT_GT(page->getRoundScore(), 0);

    ObjFish* bomb = objectsOfKind(ObjFish::kBomb)[0];
    placeAtHook(bomb);
    step(1);
    EXPECT_EQ(page->getRoundState(), LayerFishing::kReelingUp);
    EXPECT_EQ(bomb->getVariant(), 1); // exploding
    // The loss is delayed by 0.6 s, which is 36 frames: after 30 the score still stands, after 40
    // it is gone.
    step(30);
    EXPECT_GT(page->getRoundScore(), 0);
    step(10); // past 0.6 s
    EXPECT_EQ(page->getRoundScore(), 0);
    // The explosion clears the score and the caught list but not the catch count. The fish stay on
    // the hook as bones, with their normal layout hidden.
    EXPECT_EQ(page->getCatchCount(), 2);
    EXPECT_TRUE(uiData::getInstance()->caughtFish.empty());
    for (auto& hooked : page->getHook()->getHookFish()) {
        ASSERT_NE(hooked->getBone(), nullptr);
        EXPECT_TRUE(hooked->getBone()->isVisible());
        EXPECT_FALSE(hooked->getFishLayout()->isVisible());
    }
    EXPECT_LT(stepUntilState(LayerFishing::kIdle), 2000);
    EXPECT_TRUE(logged("round end: score 0, catches 2"));
    // Every object is back in play after the round.
    EXPECT_FALSE(bomb->isHidden());
}

TEST_F(FishingPageTest, GoldHookDoublesAndRecordsTheSpecialVariant)
{
    uiData::fishHookNum = 10;
    startRise();
    parkSea();
    // The hook is turned gold by hand, so the test does not depend on catching whatever would turn
    // it.
    page->getHook()->loadFishRes(ObjLineHook::kGold);
    std::vector<ObjFish*> fish = objectsOfKind(3);
    fish[0]->loadFishRes(7, 1); // a special fish of kind 7
    fish[1]->loadFishRes(3, 0);
    placeAtHook(fish[0]);
    step(1);
    // Kind 7 with variant 1 is worth 7 × 2 × 50 = 700, and the gold hook doubles it to 1400.
    EXPECT_EQ(page->getRoundScore(), 1400);
    placeAtHook(fish[1]);
    step(1);
    // Kind 3 with variant 0 is worth 150, doubled to 300. The catch is recorded as grade 1, and a
    // coin label computed from that grade, 3 × 2 × 50, also gives 300.
    EXPECT_EQ(page->getRoundScore(), 1400 + 300);
    const auto& caught = uiData::getInstance()->caughtFish;
    ASSERT_EQ(caught.size(), 2u);
    EXPECT_EQ(caught[1].fishID, 3);
    EXPECT_EQ(caught[1].grade, 1);
    EXPECT_EQ(page->getHook()->getHookFish()[1]->getVariant(), 1);

    // The reel-up turns the hook back into the normal kind.
    EXPECT_LT(stepUntilState(LayerFishing::kReelingUp), 400);
    step(1);
    EXPECT_EQ(page->getHook()->getHookKind(), ObjLineHook::kNormal);
    EXPECT_EQ(LayerFishing::catchScore(7, 1, false), 700);
}

TEST_F(FishingPageTest, DragMovesTheHookWithinItsRangeOnlyWhileRising)
{
    auto* d = eng::Director::getInstance();
    startRise();
    parkSea();
    d->queueInput(eng::Director::InputType::TouchDown, 1, Vec2(300, 800));
    step(1);
    d->queueInput(eng::Director::InputType::TouchMove, 1, Vec2(350, 790));
    step(1);
    // The hook moves by the finger's step instead of jumping to the finger: 50 to the right takes
    // it from 360 to 410. The finger's 10 down is ignored, so y stays at 500.
    EXPECT_FLOAT_EQ(page->getHook()->getPositionX(), 410.0f);
    EXPECT_FLOAT_EQ(page->getHook()->getPositionY(), 500.0f);
    d->queueInput(eng::Director::InputType::TouchMove, 1, Vec2(1000, 790));
    step(1);
    // The next step of 650 would carry the hook to 1060; it stops at 700, the right end of its
    // range.
    EXPECT_FLOAT_EQ(page->getHook()->getPositionX(), 700.0f);
    d->queueInput(eng::Director::InputType::TouchUp, 1, Vec2(1000, 790));
    step(1);
}

TEST_F(FishingPageTest, LineTopTrailsTheHookAndTiltsIt)
{
    ObjLineHook* hook = page->getHook();
    hook->setPosition(300, 500);
    hook->setLineTopPos(Vec2(360, 1300));
    step(1);
    // The line top starts 60 to the right of the hook and closes 3.75 of that in one frame, a
    // sixteenth of the gap.
    EXPECT_FLOAT_EQ(hook->getLineTopPos().x, 356.25f);
    EXPECT_GT(hook->getRotation(), 0.0f); // top up and to the right: clockwise
    hook->setLineTopPos(Vec2(301.5f, 1300));
    step(1);
    // A gap of 1.5 is closed in a single frame, so the line ends exactly above the hook and the
    // tilt returns to zero instead of creeping towards it.
    EXPECT_FLOAT_EQ(hook->getLineTopPos().x, 300.0f);
    EXPECT_NEAR(hook->getRotation(), 0.0f, 1e-3);
}

// A container height and the tile positions and panel opacity expected for it after one frame.
struct DepthCase {
    float y;
    float tile1, tile2;
    int opacity;
};

TEST_F(FishingPageTest, DepthTilesAlternateAndTheSeaDarkens)
{
    // Tiles are 1520 high; tile 0 takes the even multiples and tile 1 the odd ones. At y 100000
    // the screen starts in multiple 65, so tile 1 stands at -65 × 1520 = -98800 and tile 0 at -66
    // × 1520 = -100320.
    const DepthCase cases[] = {
        {0, 0, -1520, 0},
        {1600, -3040, -1520, 3},
        {3040, -3040, -4560, 7},
        {100000, -100320, -98800, 216},
    };
    for (const DepthCase& c : cases) {
        page->getSeaContainer()->setPositionY(c.y);
        step(1);
        SCOPED_TRACE(c.y);
        EXPECT_FLOAT_EQ(page->getSeaTile(0)->getPositionY(), c.tile1);
        EXPECT_FLOAT_EQ(page->getSeaTile(1)->getPositionY(), c.tile2);
        // The panel gets the negated sea height, which cancels the container's shift and keeps it
        // in place on the screen.
        EXPECT_FLOAT_EQ(page->getDarkPanel()->getPositionY(), -c.y);
        EXPECT_EQ(page->getDarkPanel()->getOpacity(), c.opacity);
    }
}

TEST_F(FishingPageTest, SteeringHintShowsForTheRiseOfTheFirstCast)
{
    // Index 1 marks the first cast. By the end of the round it has moved on to 2 and the hint node
    // is gone.
    uiData::fishTeachIndex = 1;
    startRise();
    EXPECT_NE(page->getChildByTag(LayerFishing::kTagTouchHint), nullptr);
    EXPECT_LT(stepUntilState(LayerFishing::kIdle), 2000);
    EXPECT_EQ(page->getChildByTag(LayerFishing::kTagTouchHint), nullptr);
    EXPECT_EQ(uiData::fishTeachIndex, 2);
}

TEST_F(FishingPageTest, LabelsLivesAndButtonsFollowTheState)
{
    auto text = [this](eng::Node* under, const char* name) {
        auto* l = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(under, name));
        return l ? l->getString() : std::string("<none>");
    };
    uiData::curCoin = 12345;
    uiData::fishLifeNum = 25;
    uiData::fishLifeTime = 0; // the timer ran out
    step(1);
    // The refill adds 10 lives even past the 30 shown as the full count, and the timer starts
    // again at 1800 seconds. With 35 lives the countdown is hidden; with 3 it is shown.
    EXPECT_EQ(uiData::fishLifeNum, 35);
    EXPECT_EQ(uiData::fishLifeTime.load(), 1800);
    EXPECT_FALSE(uiTools::seekNodeByName(page->getTopBar(), "AtlasLabel_life_time")->isVisible());
    EXPECT_EQ(text(page->getTopBar(), "AtlasLabel_life_num"), "35/30");
    // Coins are shown in whole thousands, so 12345 becomes 12 and the remaining 345 is dropped.
    EXPECT_EQ(text(page->getTopBar(), "AtlasLabel_coin"), "12/");
    EXPECT_EQ(text(page->getButton(1), "AtlasLabel_line_m"), "30");

    uiData::fishLifeNum = 3;
    uiData::fishLifeTime = 125;
    step(1);
    EXPECT_TRUE(uiTools::seekNodeByName(page->getTopBar(), "AtlasLabel_life_time")->isVisible());
    // 125 seconds are 2 minutes and 5 seconds, both padded to two digits.
    EXPECT_EQ(text(page->getTopBar(), "AtlasLabel_life_time"), "02/05");

    const struct {
        int line;
        bool role, ship;
    } cases[] = {{5, false, false}, {6, true, false}, {7, true, false}, {8, true, true}};
    // The cases sit on both sides of the thresholds: button 6 opens at line level 6, button 7 at
    // level 8.
    for (const auto& c : cases) {
        uiData::fishLineM = c.line;
        step(1);
        EXPECT_EQ(page->getButton(6)->isEnabled(), c.role) << c.line;
        EXPECT_EQ(page->getButton(7)->isEnabled(), c.ship) << c.line;
    }
}

struct ReelCase {
    int line, hooks;
    int framesToSurface; // counted from the frame that ends the rise
};

TEST_F(FishingPageTest, ReelUpTimesByDepthAndTheResultSecondAfterTheReelIn)
{
    // Durations round up to whole frames: 0.19 s is 11.4 frames and takes 12, 0.2 s takes 12, 0.6
    // s takes 36 and 0.3 s takes 18.
    const ReelCase cases[] = {
        {3, 1, 12 + 12},  // full hook at y 4470: 0.19 s, then 0.2 s
        {30, 1, 36 + 12}, // full hook deep down: capped at 0.6 s, then 0.2 s
        {3, 1000, 18},    // surface threshold: 0.3 s straight up
    };
    for (const ReelCase& c : cases) {
        SCOPED_TRACE(c.line * 10000 + c.hooks);
        uiData::fishLineM = c.line;
        uiData::fishHookNum = c.hooks;
        startRise();
        parkSea();
        if (c.hooks == 1) placeAtHook(objectsOfKind(1)[0]);
        int rise = stepUntilState(LayerFishing::kReelingUp);
        if (c.hooks == 1) {
            // The placed fish is caught on the very next frame, which fixes the depth at which the
            // reel-up starts, one rise step of 10 below the full drop.
            ASSERT_EQ(rise, 1);
        }
        int frames = 1; // the frame that ended the rise already moved the sea
        eng::Node* sea = page->getSeaContainer();
        while (sea->getPositionY() > 0.0f && frames < 200) {
            step(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToSurface);
        // The reel-in plays once; the result comes 1 s after it ends.
        eng::ActionTimeline* fisher = page->getFisherTimeline();
        ASSERT_FALSE(fisher->isLooping());
        int guard = 0;
        // The fisher's animation does not loop during the reel-in and loops again afterwards, so
        // the change of that flag marks the end of the reel-in.
        while (!fisher->isLooping() && guard++ < 600)
            step(1);
        EXPECT_EQ(stepUntilState(LayerFishing::kIdle), 60);
    }
}

// The line and hook buttons show their price, or MAX once the table has no
// further price or only its end mark; a maxed button cannot be pressed even
// with every coin there is, and the coin counter stays inside its bar.
TEST_F(FishingPageTest, PricesShowMaxAtTheEndOfTheTableAndCountersFitTheirBars)
{
    // A missing node counts as not shown. A wrong node name would still be noticed, because each
    // sprite and price is expected visible in at least one case.
    auto shown = [](eng::Node* under, const char* name) {
        eng::Node* n = uiTools::seekNodeByName(under, name);
        return n && n->isVisible();
    };
    const struct {
        int line, hooks;
        bool lineMax, hookMax;
    } cases[] = {{3, 3, false, false}, {60, 3, true, false}, {59, 30, false, true}, {61, 31, true, true}};
    // With the largest coin count a disabled button can only mean the end of the table, not a lack
    // of coins.
    uiData::curCoin = INT_MAX;
    for (const auto& c : cases) {
        uiData::fishLineM = c.line;
        uiData::fishHookNum = c.hooks;
        step(1);
        for (int b : {1, 2}) {
            const bool max = b == 1 ? c.lineMax : c.hookMax;
            const char* price = b == 1 ? "AtlasLabel_line_coin" : "AtlasLabel_hook_coin";
            eng::Button* button = page->getButton(b);
            EXPECT_EQ(shown(button, "Sprite_max"), max) << c.line << " " << c.hooks << " button " << b;
            EXPECT_EQ(shown(button, price), !max) << c.line << " " << c.hooks << " button " << b;
            EXPECT_EQ(shown(button, "Sprite_coin"), !max) << c.line << " " << c.hooks << " button " << b;
            EXPECT_EQ(button->isEnabled(), !max) << c.line << " " << c.hooks << " button " << b;
        }
    }
    auto* coin = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(page->getTopBar(), "AtlasLabel_coin"));
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getString(), "2147483/");
    EXPECT_LE(coin->getContentSize().width, coin->getMaxWidth());
    // A scale below 1 proves that the text was really shrunk, so the width check above is not met
    // just because the text is short.
    EXPECT_LT(coin->getFitScale(), 1.0f);
}

// The "hook bitten" notice stays on screen however close to a side the hook is.
TEST_F(FishingPageTest, HookBittenNoticeStaysOnScreen)
{
    for (float x : {20.0f, 360.0f, 700.0f}) {
        page->getHook()->setPositionX(x);
        page->getHook()->ShowHurtAni();
        step(12); // the pop's largest frame
        // The notice is the child the hook received last. It is removed at the end of each pass,
        // so notices do not pile up between positions.
        eng::Node* notice = page->getHook()->getChildren().back().get();
        eng::Node* note = uiTools::seekNodeByName(notice, "Sprite_note");
        ASSERT_NE(note, nullptr);
        const eng::Size& s = note->getContentSize();
        eng::Vec2 left = note->convertToWorldSpace(eng::Vec2(0, 0));
        eng::Vec2 right = note->convertToWorldSpace(eng::Vec2(s.width, 0));
        EXPECT_GE(left.x, 0) << x;
        EXPECT_LE(right.x, 720) << x;
        notice->removeFromParent();
    }
}

TEST_F(FishingPageTest, TheTimedRefillSaturatesAtTheLargestCount)
{
    uiData::fishLifeNum = 2147483640;
    uiData::fishLifeTime = 0;
    step(1);
    // Ten more lives would pass INT_MAX, which is just 7 away, so the sum stops there while the
    // timer restarts as usual.
    EXPECT_EQ(uiData::fishLifeNum, INT_MAX);
    EXPECT_EQ(uiData::fishLifeTime.load(), 1800);
    auto* label = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(page->getTopBar(), "AtlasLabel_life_num"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "2147483647/30");
}
