// The fish collection page driven headless on the real content: strip
// scrolling and snapping, tile taps, the level display, claiming and the
// video upgrade.
#include "game/screens/LayerFishInfo.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/RecordStore.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/Tools.h"
#include "game/ui/uiTools.h"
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

// Drives a LayerFishInfo page through real frames and queued touches, then reads the outcome from
// the page's getters and the static uiData. The collection has to be filled before open(), since
// the page is built from it there. Touches take one frame per event, so a press has already run
// its callbacks when it returns. Longer effects, such as the lives flying in, need extra step()
// calls.
class FishInfoPageTest : public ::testing::Test {
  protected:
    using Input = eng::Director::InputType;

    void SetUp() override
    {
        eng::Director::getInstance()->reset();
        // Points file access at a directory of this test's own, which TearDown drops again;
        // saved() relies on it starting without a record.
        writable = useBuiltContent("fishinfo");
        uiData::resetToLoadValues();
        uiData::getInstance();
        Tools::setRandomSource({});
        std::srand(3);
        setHost(&host);
        HostBridge::clearCalls();
        // The page takes strip drags while this index is 1;
        // ADragOutsideTheStripOrOffPageOneIsNotTaken sets 2 to show the refusal.
        LayerFishHome::curPageIndex = 1;
        eng::setLogSink([](const std::string&) {});
    }

    // The Director lets go of the running scene before the fixture drops its own reference. The
    // host pointer is cleared because it points at a member that dies with the fixture, and the
    // statics are set back because they outlive it.
    void TearDown() override
    {
        eng::Director::getInstance()->reset();
        scene = nullptr;
        setHost(nullptr);
        eng::setLogSink({});
        uiData::resetToLoadValues();
        LayerFishHome::curPageIndex = 2;
        dropWritable(writable);
    }

    // Fills the collection with `count` kinds (ids 1, 2, …) at `level`.
    static void fillCollection(int count, int level)
    {
        // Slot i holds id i + 1, so slot and id differ by one in the tests that use this. The
        // count is not checked against the size of the box.
        for (int i = 0; i < count; ++i)
            uiData::fishInfoBox[i] = {i + 1, level};
    }

    // A scene holding only the page; steps past its open effect.
    void open()
    {
        // Can be called again within a test: the new scene takes over and `page` moves to the new
        // page. `page` is a plain pointer, and once this method returns the scene graph is what
        // keeps the page alive. A failed ASSERT here leaves open() but not the calling test.
        scene = eng::Scene::create();
        auto layer = LayerFishInfo::create();
        ASSERT_TRUE(layer);
        page = layer.get();
        scene->addChild(page);
        eng::Director::getInstance()->runWithScene(scene.get());
        step(30);
    }

    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            eng::Director::getInstance()->mainLoopStep();
    }

    // Running a frame per event keeps a down, a move and an up from arriving together in one
    // frame.
    static void input(Input type, eng::Vec2 at)
    {
        eng::Director::getInstance()->queueInput(type, 1, at);
        step(1);
    }

    // Touch down at `from`, one move per entry of `moves` (each a delta),
    // then up where the finger is.
    static void drag(eng::Vec2 from, const std::vector<float>& moves)
    {
        // `from` is a copy that follows the finger: deltas of -100 and -100 send moves to x - 100
        // and x - 200, and the up lands at x - 200 too.
        input(Input::TouchDown, from);
        for (float dx : moves) {
            from.x += dx;
            input(Input::TouchMove, from);
        }
        input(Input::TouchUp, from);
    }

    // With no moves the down and the up fall on the same point in two successive frames.
    static void tapAt(eng::Vec2 at) { drag(at, {}); }

    static void press(eng::Node* button)
    {
        const eng::Size& s = button->getContentSize();
        eng::Vec2 p = button->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        tapAt(p);
    }

    // Ids as the tests use them: 0 closes, 1 steps back, 2 steps forward, 3 claims, 4 upgrades.
    eng::Button* button(int id) const { return page->buttonList[static_cast<size_t>(id)].get(); }

    // Screen point of tile i's centre at the current offset.
    eng::Vec2 tileCentre(int i) const
    {
        // Tiles sit 193 apart from x = 108, so tile 2 is at 108 + 386 = 494 in the panel while the
        // offset is 0. Adding the offset keeps the point on the tile after scrolling.
        return page->getListPanel()->convertToWorldSpace(eng::Vec2(
            static_cast<float>(LayerFishInfo::kTileX0 + LayerFishInfo::kTilePitch * i + page->getScrollOffset()),
            static_cast<float>(LayerFishInfo::kTileY)));
    }

    int visibleStars() const
    {
        int n = 0;
        for (auto& s : page->getStars())
            n += s->isVisible() ? 1 : 0;
        return n;
    }

    // Tells that a save has happened at some time in this test, not how many there were.
    static bool saved() { return std::filesystem::exists(RecordStore::recordPath(uiRms::kRecordName)); }

    FakeHost host;
    std::filesystem::path writable;
    eng::RefPtr<eng::Scene> scene;
    LayerFishInfo* page = nullptr;
};

// The offset runs from 0 down to 579 − 193 × tiles. For three tiles that limit is 0, which leaves
// no room to scroll; for ten it is -1351, so a drag of -1800 in all ends there.
TEST_F(FishInfoPageTest, DragsScrollAndSnapWithinTheStrip)
{
    struct Case {
        int tiles;
        std::vector<float> moves;
        int expected;
    };
    const Case cases[] = {
        {3, {-150, -150, -150}, 0},                        // three tiles never scroll
        {10, {-300, -300, -300, -300, -300, -300}, -1351}, // past the end: snaps to 579 − 193 × 10
        {10, {-100, -100}, -200},                          // inside the range: stays
        {10, {40}, 0},                                     // +40 snaps back to 0
        {10, {-8, -8, -8, -8, -8, -8}, 0},                 // small deltas are dropped, not summed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiles << " tiles, " << c.moves.size() << " moves");
        // State is rebuilt for each case before open(), so tiles and offset from the previous case
        // cannot carry over.
        uiData::resetToLoadValues();
        uiData::getInstance();
        fillCollection(c.tiles, 1);
        open();
        drag(tileCentre(0) + eng::Vec2(20, 0), c.moves);
        EXPECT_EQ(page->getScrollOffset(), c.expected);
        // Scrolling shifts the tiles themselves: at offset -200 tile 0 stands at 108 - 200 = -92.
        EXPECT_FLOAT_EQ(page->getTiles()[0]->getPositionX(), static_cast<float>(108 + c.expected));
    }
}

TEST_F(FishInfoPageTest, ADragOutsideTheStripOrOffPageOneIsNotTaken)
{
    fillCollection(10, 1);
    open();
    drag(eng::Vec2(360, 1000), {-200, -200});
    EXPECT_EQ(page->getScrollOffset(), 0);
    // The second drag starts on a tile, inside the strip, so the page index is the one thing left
    // that can refuse it.
    LayerFishHome::curPageIndex = 2;
    drag(tileCentre(1), {-200, -200});
    EXPECT_EQ(page->getScrollOffset(), 0);
}

// The selection carries over from case to case, so a miss is expected to leave the last hit in
// place: tile 1 stays selected through the taps at 96 beside tile 0 and 95 above tile 2. The
// corner tap at 90, -90 still counts as a hit on tile 2.
TEST_F(FishInfoPageTest, TapsSelectOnlyInsideATilesBox)
{
    fillCollection(3, 1);
    uiData::fishInfoBox[2].level = 4;
    open();
    ASSERT_EQ(page->getSelectIndex(), 0);
    struct Case {
        int tile;
        float dx, dy;
        int expected;
    };
    const Case cases[] = {
        {1, 0, 0, 1},    {0, 96, 0, 1}, // the gap after tile 0
        {2, 0, 95, 1},                  // just above tile 2's box
        {1, -90, 90, 1}, {2, 90, -90, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.tile << " +(" << c.dx << ", " << c.dy << ")");
        tapAt(tileCentre(c.tile) + eng::Vec2(c.dx, c.dy));
        EXPECT_EQ(page->getSelectIndex(), c.expected);
        EXPECT_EQ(page->getSelectFrame()->getPosition(),
                  page->getTiles()[static_cast<size_t>(c.expected)]->getPosition());
    }
    // Slot 2 holds id 3 at level 4: the picture file is chosen by fish id, not by slot index.
    EXPECT_EQ(page->getLevelLabel()->getString(), "4");
    EXPECT_EQ(page->getPicture()->getImageName(), "res/fish_items/3.png");
}

// Level 0 is a kind not yet claimed: no star is lit, yet the label reads 1 and the claim button
// and new marker show. Levels 1 and 4 offer the upgrade, and level 5 is the top, with neither
// button.
TEST_F(FishInfoPageTest, LevelShowsAsStarsLabelAndButtons)
{
    struct Case {
        int level;
        int stars;
        const char* label;
        bool claim, upgrade, marker;
    };
    const Case cases[] = {
        {0, 0, "1", true, false, true},
        {1, 1, "1", false, true, false},
        {4, 4, "4", false, true, false},
        {5, 5, "5", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        uiData::resetToLoadValues();
        uiData::getInstance();
        uiData::fishInfoBox[0] = {7, c.level};
        open();
        EXPECT_EQ(visibleStars(), c.stars);
        EXPECT_EQ(page->getLevelLabel()->getString(), c.label);
        EXPECT_EQ(button(3)->isVisible(), c.claim);
        EXPECT_EQ(button(4)->isVisible(), c.upgrade);
        EXPECT_EQ(page->getNewMarkers()[0]->isVisible(), c.marker);
        EXPECT_EQ(page->getNameImage()->getImageName(), "res/fish_name/in7.png");
    }
}

// The claim works in two stages. The level goes to 1 and the buttons swap during the press, while
// the lives and the save wait for the end of the fly-in, hence the checks on both sides of
// step(300).
TEST_F(FishInfoPageTest, ClaimGrantsFiveLivesOnceAndSavesWhenTheFlyInEnds)
{
    uiData::fishInfoBox[0] = {12, 0};
    open();
    press(button(3));
    EXPECT_EQ(uiData::fishInfoBox[0].level, 1);
    EXPECT_FALSE(button(3)->isVisible());
    EXPECT_TRUE(button(4)->isVisible());
    EXPECT_EQ(uiData::fishLifeNum, 30); // the lives come with the fly-in's end
    EXPECT_FALSE(saved());
    step(300);
    EXPECT_EQ(uiData::fishLifeNum, 35); // no cap at 30
    EXPECT_TRUE(saved());
    // Called directly because the claim button is hidden by now; the level check inside the grant
    // has to stop a second payment.
    page->ShowAddLife(); // level is no longer 0
    step(300);
    EXPECT_EQ(uiData::fishLifeNum, 35);
    EXPECT_EQ(uiData::fishInfoBox[0].level, 1);
}

TEST_F(FishInfoPageTest, UpgradeAsksForVideoFiveAndTheRewardRaisesTheLevel)
{
    uiData::fishInfoBox[0] = {5, 1};
    uiData::fishInfoBox[1] = {9, 4};
    open();
    // The fake host starts with no video ready, so this press leads to an ObjEffectExp child on
    // the page, which the loop below looks for by type.
    press(button(4)); // no video ready: the notice, no request
    bool notice = false;
    for (auto& c : page->getChildren())
        notice |= dynamic_cast<ObjEffectExp*>(c.get()) != nullptr;
    EXPECT_TRUE(notice);
    host.videoReady = true;
    press(button(4));
    std::vector<std::string> shown;
    for (auto& call : HostBridge::calls())
        if (call.method == "showRewardAd") shown.push_back(call.arg);
    EXPECT_EQ(shown, std::vector<std::string>{"5"});
    EXPECT_EQ(uiData::fishInfoBox[0].level, 1); // nothing until the reward

    // Selects slot 1, then calls the reward step directly. The raise goes to the selected fish,
    // taking it from 4 to 5, where the upgrade button disappears.
    page->ShowBtRight();
    page->btUpgradeLogic();
    EXPECT_EQ(uiData::fishInfoBox[1].level, 5);
    EXPECT_EQ(visibleStars(), 5);
    EXPECT_EQ(page->getLevelLabel()->getString(), "5");
    EXPECT_FALSE(button(4)->isVisible());
    EXPECT_TRUE(saved());
}

// Two kinds are added while slot 1 is selected, and the first of them, slot 5, becomes the
// selection. Its frame at 1073 is brought into view by an offset of -563, which places it at 1073
// - 563 = 510 inside the 600-wide strip.
TEST_F(FishInfoPageTest, NewKindsAreSelectedAndScrolledIntoView)
{
    fillCollection(5, 1);
    open();
    page->ShowBtRight();
    ASSERT_EQ(page->getSelectIndex(), 1);
    uiData::fishInfoBox[5] = {30, 1};
    uiData::fishInfoBox[6] = {31, 1};
    page->updateFishList();
    EXPECT_EQ(page->getTileCount(), 7);
    EXPECT_EQ(page->getSelectIndex(), 5);
    // Frame at 108 + 193 × 5 = 1073 lies past the 600-wide strip.
    EXPECT_EQ(page->getScrollOffset(), -(1073 - 600 + 90));
    float x = page->getSelectFrame()->getPositionX();
    EXPECT_GE(x, 0.0f);
    EXPECT_LE(x, page->getListPanel()->getContentSize().width);
    page->updateFishList(); // nothing new: the selection stays
    EXPECT_EQ(page->getTileCount(), 7);
    EXPECT_EQ(page->getSelectIndex(), 5);
}

TEST_F(FishInfoPageTest, StepButtonsStopAtTheEnds)
{
    fillCollection(3, 1);
    open();
    EXPECT_FALSE(button(1)->isVisible());
    EXPECT_TRUE(button(2)->isVisible());
    // Two presses reach the last of the three tiles; the other two land where the button is now
    // hidden and must change nothing.
    for (int i = 0; i < 4; ++i)
        press(button(2));
    EXPECT_EQ(page->getSelectIndex(), 2);
    EXPECT_TRUE(button(1)->isVisible());
    EXPECT_FALSE(button(2)->isVisible());
    press(button(1));
    EXPECT_EQ(page->getSelectIndex(), 1);
}

TEST_F(FishInfoPageTest, ButtonsScaleTheirChildrenWhenPressed)
{
    open();
    for (int id = 0; id < LayerFishInfo::kButtonCount; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(button(id), nullptr);
        EXPECT_TRUE(button(id)->isPressedActionEnabled());
    }
}

// Goes through the home because closing has to clear the home's own pointer to the page. After the
// ENDED event `page` must not be used again; the test reads `home->fishInfoPage` instead.
TEST_F(FishInfoPageTest, ClosingTheHomesPageLeavesTheHomeWithoutIt)
{
    fillCollection(2, 1);
    uiData::fishTeachIndex = 7;
    scene = LayerFishHome::createScene();
    ASSERT_TRUE(scene);
    eng::Director::getInstance()->runWithScene(scene.get());
    step(1);
    LayerFishHome* home = LayerFishHome::fishHomeInstance;
    ASSERT_NE(home, nullptr);
    page = home->fishInfoPage;
    ASSERT_NE(page, nullptr);
    // The close is sent straight to the callback as a BEGAN and ENDED pair, without hit testing.
    page->menuItemsCallback(button(0), eng::Widget::TouchEventType::BEGAN);
    page->menuItemsCallback(button(0), eng::Widget::TouchEventType::ENDED);
    EXPECT_EQ(home->fishInfoPage, nullptr);
    // A later upgrade reward and page switches find no page and do nothing.
    LayerFishHome::onRewardVideoAdResult(true, 5);
    step(2);
    EXPECT_EQ(uiData::fishInfoBox[0].level, 1);
}

// With no fish the selection is -1, an index that must not reach the collection. Stepping back,
// claiming and upgrading are all tried in that state, and both the selection and the 30 lives have
// to stay as they were.
TEST_F(FishInfoPageTest, AnEmptyCollectionShowsNoDetailsAndIgnoresTheButtons)
{
    open();
    EXPECT_EQ(page->getSelectIndex(), -1);
    EXPECT_FALSE(page->getPicture()->isVisible());
    EXPECT_FALSE(page->getListPanel()->isVisible());
    EXPECT_FALSE(page->getLevelNode()->isVisible());
    for (int k = 1; k <= 5; ++k) // no fish, no lit star
        EXPECT_FALSE(uiTools::seekNodeByName(page->rootNode, "Sprite_star_" + std::to_string(k))->isVisible()) << k;
    EXPECT_TRUE(button(1)->isVisible());
    EXPECT_FALSE(button(2)->isVisible());
    EXPECT_FALSE(button(3)->isVisible());
    EXPECT_FALSE(button(4)->isVisible());
    press(button(1));
    page->ShowAddLife();
    page->btUpgradeLogic();
    step(200);
    EXPECT_EQ(page->getSelectIndex(), -1);
    EXPECT_EQ(uiData::fishLifeNum, 30);
}

} // namespace

TEST_F(FishInfoPageTest, ClaimSaturatesAtTheLargestCount)
{
    uiData::fishInfoBox[0] = {12, 0};
    // This is INT_MAX - 2, so the five claimed lives do not fit and the count has to stop at
    // INT_MAX.
    uiData::fishLifeNum = 2147483645; // + 5 used to wrap to -2147483646
    open();
    press(button(3));
    step(300);
    EXPECT_EQ(uiData::fishLifeNum, INT_MAX);
}
