// The role and ship popups on the real content: which controls each page
// shows, unlocking through the screen's own reward id, and what a choice
// changes on the fishing page.
#include "engine/ui/PageView.h"
#include "game/fishing/LayerFishing.h"
#include "game/screens/LayerChoseRole.h"
#include "game/screens/LayerChoseShip.h"
#include "tests/game/screens/ScreenTestFixture.h"

#include <functional>

namespace {

// Runs one set of tests over two popups, for roles and for ships, that share a base class. A case
// supplies what differs: the factory, the static arrays and variables the popup reads and writes,
// its reward id, its voice file pattern and whether a choice changes the hook's look. The fixture
// opens the popup over a scene, turns pages and reads the buttons, and a derived fixture puts a
// fishing page underneath to see what a choice reloads. State passes through uiData and the reward
// variables of LayerFishHome, so tests set these before the step that should notice them.
struct ChoseCase {
    const char* name;
    std::function<eng::RefPtr<LayerChoseBase>()> create;
    int* owned;
    int* current;
    int rewardId;
    int otherId; // the other screen's id, which this one must leave alone
    const char* voice;
    bool recoloursLine;
};

// The two reward ids are crossed, so each case offers the other's id as the one to ignore. The
// table stores addresses of the game's variables, not their values, so a test sees what they hold
// while it runs. In the factories the base pointer takes its own reference before the temporary
// one ends.
const ChoseCase kCases[] = {
    {"Role", [] { return eng::RefPtr<LayerChoseBase>(LayerChoseRole::create().get()); }, uiData::fishInfoRoles,
     &uiData::fishRoleID, 12, 13, "soundfish/say_role_%d.mp3", true},
    {"Ship", [] { return eng::RefPtr<LayerChoseBase>(LayerChoseShip::create().get()); }, uiData::fishInfoShips,
     &uiData::fishShipID, 13, 12, "soundfish/ship_%d.mp3", false},
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure message instead
// of its raw bytes.
void PrintTo(const ChoseCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayerChoseTest : public ScreenTest, public ::testing::WithParamInterface<ChoseCase> {
  protected:
    // Opens the popup over the scene and lets the open effect finish.
    void open()
    {
        popup = GetParam().create();
        ASSERT_NE(popup, nullptr);
        scene->addChild(popup.get(), LayerChoseBase::kZOrder);
        step(30);
    }
    // The frame after the page change lets the popup notice the new page and set its buttons, so
    // checks may follow directly.
    void showPage(int i)
    {
        popup->getPageView()->setCurrentPageIndex(i);
        step(1);
    }
    // Fills the case's pattern with the entry's index: for roles, voice(3) is
    // "soundfish/say_role_3.mp3".
    std::string voice(int i) const
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, GetParam().voice, i);
        return buf;
    }
    // Buttons go by index: 0 closes, 1 chooses, 2 and 3 turn to the previous and next page, 4
    // unlocks.
    bool shown(int button) const { return popup->getButton(button)->isVisible(); }

    eng::RefPtr<LayerChoseBase> popup;
};

TEST_P(LayerChoseTest, FreshStartLocksEntriesTwoToFour)
{
    open();
    for (int i = 0; i < LayerChoseBase::kEntryCount; ++i) {
        SCOPED_TRACE(i);
        showPage(i);
        bool locked = i >= 2;
        EXPECT_EQ(popup->getShownIndex(), i);
        // Choose and unlock exclude each other, so an entry that is not owned offers no way to
        // select it.
        EXPECT_EQ(shown(1), !locked); // choose
        EXPECT_EQ(shown(4), locked);  // unlock
        EXPECT_EQ(popup->getLockOverlay(i)->isVisible(), locked);
        EXPECT_EQ(shown(2), i != 0); // previous
        EXPECT_EQ(shown(3), i != 4); // next
    }
}

TEST_P(LayerChoseTest, OpensOnTheCurrentEntryAndSpeaksIt)
{
    *GetParam().current = 3;
    open();
    EXPECT_EQ(popup->getPageView()->getCurrentPageIndex(), 3);
    EXPECT_EQ(popup->getShownIndex(), 3);
    // The buttons must already have been refreshed for the entry the popup opened on, without any
    // page turn.
    EXPECT_EQ(popup->getRefreshedIndex(), 3);
    EXPECT_EQ(effectsPlayed(voice(3)), 1);
}

TEST_P(LayerChoseTest, OwnRewardIdUnlocksTheShownEntryWhateverTheOutcome)
{
    open();
    showPage(2);
    clearLog();
    tap(popup->getButton(4));
    // The unlock button goes away as soon as the video is requested, before any result is known.
    EXPECT_FALSE(shown(4));
    EXPECT_EQ(shownVideos(), std::vector<std::string>{std::to_string(GetParam().rewardId)});

    // The other screen's report stays pending and unlocks nothing here.
    LayerFishHome::RewardVideID.store(GetParam().otherId);
    // Two frames give the popup time to take the foreign id by mistake; it has to stay in place
    // for the screen it belongs to.
    step(2);
    EXPECT_EQ(LayerFishHome::RewardVideID.load(), GetParam().otherId);
    EXPECT_EQ(GetParam().owned[2], 0);

    clearLog();
    // The result is false on purpose: the popup unlocks on its id alone. Both values are in place
    // before the next frame reads them.
    LayerFishHome::RewardResult.store(false);
    LayerFishHome::RewardVideID.store(GetParam().rewardId);
    step(1);
    // Taking the report sets the id back to -1, so the same report cannot unlock a second entry
    // later.
    EXPECT_EQ(LayerFishHome::RewardVideID.load(), -1);
    EXPECT_EQ(GetParam().owned[2], 1);
    // The reward goes to the page being shown, and its locked neighbour stays locked.
    EXPECT_EQ(GetParam().owned[3], 0);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(4));
    EXPECT_FALSE(popup->getLockOverlay(2)->isVisible());
    EXPECT_EQ(effectsPlayed("soundfish/upgrade.mp3"), 1);
    EXPECT_EQ(effectsPlayed(voice(2)), 1);
    EXPECT_EQ(saves(), 1);
}

TEST_P(LayerChoseTest, NoVideoShowsTheNoticeAndKeepsTheUnlockButton)
{
    host.ready = false;
    open();
    showPage(4);
    clearLog();
    tap(popup->getButton(4));
    // Without a video nothing was requested, so the button stays for another try.
    EXPECT_TRUE(shown(4));
    EXPECT_TRUE(shownVideos().empty());
    ObjEffectExp* notice = noVideoNotice(popup.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getPosition(), eng::Vec2(360, 640));
    EXPECT_EQ(notice->getLocalZOrder(), 999);
}

TEST_P(LayerChoseTest, NextAndPreviousTurnOnePageAndBringTheNameBack)
{
    open();
    tap(popup->getButton(3));
    // The page index moves with the tap itself, while the name starts squeezed to under half its
    // width and needs the frames below to widen to full scale.
    EXPECT_EQ(popup->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_LT(popup->getNameSprite(1)->getScaleX(), 0.5f);
    step(40);
    EXPECT_EQ(popup->getShownIndex(), 1);
    EXPECT_FLOAT_EQ(popup->getNameSprite(1)->getScaleX(), 1.0f);
    tap(popup->getButton(2));
    step(40);
    EXPECT_EQ(popup->getShownIndex(), 0);
    // Back on the first page there is nothing before it, so the previous button is hidden again.
    EXPECT_FALSE(shown(2));
}

TEST_P(LayerChoseTest, CloseRemovesAtOnceWithoutSaving)
{
    open();
    clearLog();
    tap(popup->getButton(0));
    // The popup leaves its parent within the tap; the fixture's own reference keeps the object
    // alive for this check.
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(saves(), 0);
}

// With the fishing page under the popup.
class LayerChoseOnFishingTest : public LayerChoseTest {
  protected:
    void SetUp() override
    {
        LayerChoseTest::SetUp();
        page = LayerFishing::create();
        ASSERT_NE(page, nullptr);
        scene->addChild(page.get());
        step(1);
    }
    eng::RefPtr<LayerFishing> page;
};

TEST_P(LayerChoseOnFishingTest, ChoosingAnotherEntryReloadsTheFishingPageAndSaves)
{
    open();
    showPage(1);
    // Both held, so a reloaded fisher or look cannot reuse their addresses.
    eng::RefPtr<eng::Node> fisherBefore(page->getFisher());
    eng::RefPtr<eng::Node> hookBefore(page->getHook()->getHookLayout());
    clearLog();
    tap(popup->getButton(1));
    EXPECT_EQ(*GetParam().current, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_NE(page->getFisher(), fisherBefore.get());
    // Reads as "the look was replaced exactly when the case says so": a new role gives the hook a
    // new layout, a new ship keeps the old one.
    EXPECT_EQ(page->getHook()->getHookLayout() != hookBefore.get(), GetParam().recoloursLine);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(effectsPlayed("soundfish/upgrade.mp3"), 1);
}

TEST_P(LayerChoseOnFishingTest, ChoosingTheCurrentEntryOnlyCloses)
{
    open();
    eng::Node* fisherBefore = page->getFisher();
    clearLog();
    tap(popup->getButton(1));
    EXPECT_EQ(popup->getParent(), nullptr);
    // Picking the entry already in use reloads nothing and saves nothing, though the confirming
    // sound still plays.
    EXPECT_EQ(page->getFisher(), fisherBefore);
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(effectsPlayed("soundfish/upgrade.mp3"), 1);
}

// The name becomes the last part of the test's full name, as in "/Role", so it must be unique and
// hold just letters, digits or underscores.
std::string caseName(const ::testing::TestParamInfo<ChoseCase>& info)
{
    return info.param.name;
}

// Tests of the base fixture are not inherited by the derived one, so both suites need their own
// line: six tests run twice here and two run twice below.
INSTANTIATE_TEST_SUITE_P(Screens, LayerChoseTest, ::testing::ValuesIn(kCases), caseName);
INSTANTIATE_TEST_SUITE_P(Screens, LayerChoseOnFishingTest, ::testing::ValuesIn(kCases), caseName);

} // namespace
