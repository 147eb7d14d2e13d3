// The home pager: pages, bottom bar, counters, stores and the back key.
#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/fishing/LayerFishing.h"
#include "game/screens/LayerFishAquaria.h"
#include "game/screens/LayerFishInfo.h"
#include "game/screens/LayerSet.h"
#include "game/state/uiDataTime.h"
#include "tests/game/screens/LayerFishHomeTestFixture.h"

#include <fstream>

namespace {

// Plays a user on the running home: taps, swipes and key events go in, frames are stepped, and the
// page index, button look, labels and child popups are read back. The pager and the bottom bar
// have to agree whichever of them moved first. Popups opened over the fishing page become its
// children, so they must block that page's buttons yet leave the other pages free. The last test
// renders real pixels to check how pages are clipped.
std::string imageFor(int button, int look)
{
    // Buttons count from 0 but the image names from 1, so button 2 with look 1 gives
    // res/fish_home/btItem3_1.png. Look 1 is the selected button, look 2 an unselected one.
    return "res/fish_home/btItem" + std::to_string(button + 1) + "_" + std::to_string(look) + ".png";
}

bool raised(LayerFishHome* home, int i)
{
    // The comparison is exact, so it holds only if the home adds the same 30 to the stored resting
    // position.
    return home->buttonList[size_t(i)]->getPosition().y == home->buttonPosList[size_t(i)].y + 30.0f;
}

} // namespace

TEST_F(HomeTest, StartsOnTheFishingPageWithOnlyItsButtonRaised)
{
    startHome();
    ASSERT_EQ(home->buttonList.size(), 7u);
    EXPECT_EQ(home->pageView->getCurrentPageIndex(), 2);
    EXPECT_EQ(LayerFishHome::curPageIndex, 2);
    EXPECT_EQ(LayerFishHome::prePageIndex, 2);
    EXPECT_EQ(home->buttonList[2]->getNormalFile(), imageFor(2, 1));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(raised(home, i), i == 2) << "button " << i;
    ASSERT_NE(home->fishingPage, nullptr);
    EXPECT_EQ(home->fishingPage->getParent(), home->pageView->getItem(2));
    EXPECT_NE(home->fishInfoPage, nullptr);
    EXPECT_NE(home->aquariaPage, nullptr);
    // All five pages have content from the start, not only after a first visit.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(home->pageView->getItem(i)->getChildrenCount() > 0, true) << "page " << i;
}

TEST_F(HomeTest, FishingButtonOpensTheMapOnlyOnTheFishingPage)
{
    startHome();
    tap(home->buttonList[2].get());
    EXPECT_EQ(childrenOfType("LayerFishMap").size(), 1u);
    // The map is taken away so that it cannot catch the next tap or count in the later check.
    home->removeChild(childrenOfType("LayerFishMap")[0]);

    tap(home->buttonList[0].get());
    step(30);
    EXPECT_EQ(home->pageView->getCurrentPageIndex(), 0);
    EXPECT_TRUE(raised(home, 0));
    EXPECT_FALSE(raised(home, 2));
    EXPECT_EQ(home->buttonList[2]->getNormalFile(), imageFor(2, 2));

    // From another page the same button only brings the pager back; opening the map takes a tap
    // while already there.
    tap(home->buttonList[2].get());
    step(30);
    EXPECT_EQ(home->pageView->getCurrentPageIndex(), 2);
    EXPECT_TRUE(childrenOfType("LayerFishMap").empty());
    EXPECT_TRUE(raised(home, 2));
    EXPECT_FALSE(raised(home, 0));
}

TEST_F(HomeTest, SwipingToTheAquariumRaisesItsButtonAndClearsTheNewFishBadge)
{
    uiData::isHaveNewFish = true;
    startHome();
    ASSERT_NE(home->newFishBadge, nullptr);
    EXPECT_TRUE(home->newFishBadge->isVisible());
    // The finger moves 400 points to the left, which brings in the page on the right, from 2 to 3.
    swipe(eng::Vec2(600, 700), -400);
    EXPECT_EQ(home->pageView->getCurrentPageIndex(), 3);
    EXPECT_EQ(LayerFishHome::curPageIndex, 3);
    EXPECT_TRUE(raised(home, 3));
    EXPECT_FALSE(raised(home, 2));
    EXPECT_EQ(home->buttonList[3]->getNormalFile(), imageFor(3, 1));
    EXPECT_EQ(home->buttonList[2]->getNormalFile(), imageFor(2, 2));
    // The flag itself is cleared along with the badge, so there is nothing left to announce.
    EXPECT_FALSE(uiData::isHaveNewFish);
    EXPECT_FALSE(home->newFishBadge->isVisible());
}

TEST_F(HomeTest, LivesCounterOpensTheStoreOnlyBelowThirty)
{
    // 30 is the border: at 30 or more the tap gives a notice, at 29 or fewer it opens the store,
    // and it never does both.
    struct Case {
        int lives;
        size_t stores;
        size_t notices;
    } cases[] = {{30, 0, 1}, {45, 0, 1}, {29, 1, 0}, {0, 1, 0}};
    startHome();
    for (const Case& c : cases) {
        // Leftovers from the previous case are removed, so the counts below belong to one tap.
        for (auto* n : childrenOfType("LayerStorePower"))
            home->removeChild(n);
        for (auto* n : childrenOfType("ObjEffectExp"))
            home->removeChild(n);
        uiData::fishLifeNum = c.lives;
        tap(home->buttonList[6].get());
        EXPECT_EQ(childrenOfType("LayerStorePower").size(), c.stores) << c.lives;
        auto notices = childrenOfType("ObjEffectExp");
        ASSERT_EQ(notices.size(), c.notices) << c.lives;
        if (!notices.empty()) {
            // The notice appears in the middle of the 720 by 1280 screen.
            EXPECT_EQ(notices[0]->getPosition(), eng::Vec2(360, 640));
        }
    }
}

TEST_F(HomeTest, CountersFollowTheGameState)
{
    startHome();
    uiData::curCoin = 15000;
    uiData::fishLifeNum = 29;
    // 125 seconds is 2 minutes 5 seconds, shown as 02/05 with a slash between the parts.
    uiData::fishLifeTime = 125;
    step(1);
    EXPECT_EQ(home->coinLabel->getString(), "15/");
    EXPECT_EQ(home->lifeNumLabel->getString(), "29/30");
    EXPECT_EQ(home->lifeTimeLabel->getString(), "02/05");
    EXPECT_TRUE(home->lifeTimeLabel->isVisible());

    uiData::fishLifeNum = 30;
    step(1);
    EXPECT_FALSE(home->lifeTimeLabel->isVisible());
    // At 30 lives the countdown is hidden and also wound back to its full 1800 seconds.
    EXPECT_EQ(uiData::fishLifeTime.load(), 1800);
}

// Checks, when the exit dialog is asked for, that the save already holds
// the day stamp.
class ExitCheckHost : public Host {
  public:
    explicit ExitCheckHost(std::filesystem::path save) : save_(std::move(save)) {}
    bool hasRewardAd() override { return false; }
    void showRewardAd(int) override {}
    void rate() override {}
    void showAdExitDialog() override
    {
        ++exitDialogs;
        // Read inside the call, because after the frame one could no longer tell whether the save
        // came before or after the dialog.
        saveExisted = std::filesystem::exists(save_);
        dayStamp = uiData::lastAllDays;
    }
    int exitDialogs = 0;
    bool saveExisted = false;
    int dayStamp = 0;

  private:
    std::filesystem::path save_;
};

TEST_F(HomeTest, BackKeySavesBeforeTheExitDialog)
{
    startHome();
    ExitCheckHost host(savePath());
    setHost(&host);
    // The old save and day stamp are wiped, so whatever the dialog call finds was written by the
    // key press.
    std::filesystem::remove(savePath());
    uiData::lastAllDays = 0;
    auto* d = eng::Director::getInstance();
    // Key 5 is the counter-check: it must neither save nor ask for the dialog. Key 6 does both.
    d->queueInput(eng::Director::InputType::KeyUp, 5);
    step(1);
    EXPECT_EQ(host.exitDialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(savePath()));

    d->queueInput(eng::Director::InputType::KeyUp, 6);
    step(1);
    EXPECT_EQ(host.exitDialogs, 1);
    EXPECT_TRUE(host.saveExisted);
    EXPECT_NE(host.dayStamp, 0);
}

TEST_F(HomeTest, AquariumOpenedOverTheFishingPageClaimsTouchesAndCloses)
{
    uiData::fishTeachIndex = 100; // no tutorial overlay in the way
    startHome();
    ASSERT_NE(home->fishingPage, nullptr);
    auto popupOnPage = [this]() -> LayerFishAquaria* {
        // Only the fishing page's own children are searched, so the aquarium page inside the pager
        // is not mistaken for the popup.
        for (auto& c : home->fishingPage->getChildren())
            if (auto* a = dynamic_cast<LayerFishAquaria*>(c.get())) return a;
        return nullptr;
    };
    tap(home->fishingPage->getButton(3));
    LayerFishAquaria* popup = popupOnPage();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isPopup());
    EXPECT_FALSE(home->aquariaPage->isPopup()); // the pager's own page stays a page
    auto* close = popup->rootNode->getChildByName("Button_Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_FALSE(home->aquariaPage->rootNode->getChildByName("Button_Close")->isVisible());

    // The hidden play button under the popup does not start a round.
    const int lives = uiData::fishLifeNum;
    // The tap goes to the spot where the play button lies, and the popup above has to take it.
    tap(home->fishingPage->getButton(4));
    EXPECT_EQ(home->fishingPage->getRoundState(), 0);
    EXPECT_EQ(uiData::fishLifeNum, lives);

    tap(close);
    EXPECT_EQ(popupOnPage(), nullptr);
}

TEST_F(HomeTest, SettingsOpenedOverTheFishingPageClaimTouches)
{
    uiData::fishTeachIndex = 100;
    startHome();
    tap(home->fishingPage->getButton(0));
    LayerSet* settings = nullptr;
    for (auto& c : home->fishingPage->getChildren())
        if (auto* s = dynamic_cast<LayerSet*>(c.get())) settings = s;
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isPopup());
    const int lives = uiData::fishLifeNum;
    // An unchanged life count confirms that no round was paid for, beside the round state.
    tap(home->fishingPage->getButton(4)); // hidden under the settings
    EXPECT_EQ(home->fishingPage->getRoundState(), 0);
    EXPECT_EQ(uiData::fishLifeNum, lives);
}

// A popup opened over the fishing page stays there when the player leaves
// by the bottom bar; the page the player goes to takes its own touches: the
// pager swipes, and the collection page's buttons work.
TEST_F(HomeTest, PopupsOverTheFishingPageClaimNothingOnOtherPages)
{
    const int openers[] = {0, 3}; // the settings button, the aquarium button
    for (int opener : openers) {
        // The first popup stays on its page, so the second opener needs a new home. The fixture is
        // rebuilt by hand, and the two calls must stay paired because the test framework still
        // runs its own TearDown at the end.
        if (opener != openers[0]) {
            TearDown();
            SetUp();
        }
        uiData::fishTeachIndex = 100;
        // Three filled slots give the next button something to move on to.
        for (int i = 0; i < 3; ++i)
            uiData::fishInfoBox[i] = {i + 1, 1};
        startHome();
        tap(home->fishingPage->getButton(opener));
        // A last child at z-order 9999 shows that the popup did open; without it the checks below
        // would prove nothing.
        ASSERT_EQ(home->fishingPage->getChildren().back()->getLocalZOrder(), 9999) << opener;
        tap(home->buttonList[1].get()); // to the collection page
        step(30);
        ASSERT_EQ(home->pageView->getCurrentPageIndex(), 1) << opener;

        // The collection's next button moves its selection.
        const int before = home->fishInfoPage->getSelectIndex();
        tap(home->fishInfoPage->buttonList[2].get());
        EXPECT_EQ(home->fishInfoPage->getSelectIndex(), before + 1) << opener;
        // The swipe starts on the collection page, so moving left leads from page 1 back to 2,
        // where the popup still is.
        swipe(eng::Vec2(600, 900), -400);
        EXPECT_EQ(home->pageView->getCurrentPageIndex(), 2) << opener;
    }
}

// The settings page has no close button: the page lives as long as the pager.
TEST_F(HomeTest, SettingsPageCannotCloseItself)
{
    uiData::fishTeachIndex = 100;
    startHome();
    tap(home->buttonList[4].get());
    step(30);
    LayerSet* page = nullptr;
    for (auto& c : home->pageView->getItem(4)->getChildren())
        if (auto* s = dynamic_cast<LayerSet*>(c.get())) page = s;
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getCloseButton(), nullptr);
    EXPECT_FALSE(page->getCloseButton()->isVisible());
    // The button is hidden and cannot be tapped, so a full press is sent straight to its handler.
    page->menuCloseCallback(page->getCloseButton(), eng::Widget::TouchEventType::BEGAN);
    page->menuCloseCallback(page->getCloseButton(), eng::Widget::TouchEventType::ENDED);
    // Time for a closing animation to run, had one started; the parent and the scale below must be
    // unchanged.
    step(40);
    EXPECT_EQ(page->getParent(), home->pageView->getItem(4));
    EXPECT_FLOAT_EQ(page->rootNode->getScaleX(), 1.0f);
}

// Each page draws only inside itself: something of the aquarium page that
// drifts past its left edge does not show over the fishing page.
TEST_F(HomeTest, APageDrawsOnlyInsideItself)
{
    uiData::fishTeachIndex = 100;
    startHome();
    ASSERT_EQ(home->pageView->getCurrentPageIndex(), 2);
    // Four bytes for each pixel in red, green, blue, alpha order, all set to opaque red.
    std::vector<unsigned char> red(64 * 64 * 4);
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = 255, red[i + 1] = 0, red[i + 2] = 0, red[i + 3] = 255;
    // Registered in the cache by name, so the sprite finds the texture without a file on disk.
    eng::TextureCache::getInstance()->add("test_red.png",
                                          eng::Texture::createWithPixels(64, 64, std::move(red), "test_red.png"));
    auto drifter = eng::Sprite::create();
    drifter->setTexture("test_red.png");
    // Page 3 starts at screen x 720 while page 2 is showing, so -40 lands at 680. The 64-point
    // sprite would then cover the pixel tested at x 700 if nothing clipped it.
    drifter->setPosition(-40, 640); // 40 points past the aquarium page's left edge
    home->pageView->getItem(3)->addChild(drifter.get(), 100);

    eng::SoftwareRenderer r(720, 1280, 1, 1);
    auto* d = eng::Director::getInstance();
    d->setRenderer(&r);
    d->drawScene();
    // The renderer is a local object, so the director must let go of it before the test returns.
    d->setRenderer(nullptr);
    // Rows are stored from the top while y counts from the bottom: y 640 is row 1279 - 640 = 639,
    // and x 700 there starts at byte (639 * 720 + 700) * 4 = 1843120.
    auto pixel = [&r](int x, int yUp) { return &r.pixels()[(static_cast<size_t>(1279 - yUp) * 720 + x) * 4]; };
    const unsigned char* p = pixel(700, 640);
    EXPECT_FALSE(p[0] == 255 && p[1] == 0 && p[2] == 0) << "the aquarium page draws over the fishing page";

    // On its own page it shows.
    drifter->setPosition(40, 640);
    // The counter-check: with its page in view the sprite must appear, so the first result cannot
    // come from a sprite that never draws.
    home->pageView->setCurrentPageIndex(3);
    d->setRenderer(&r);
    d->drawScene();
    d->setRenderer(nullptr);
    p = pixel(40, 640);
    EXPECT_TRUE(p[0] == 255 && p[1] == 0 && p[2] == 0);
}
