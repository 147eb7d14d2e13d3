/*
 * Shows a finished round's coin total counting up and settles the round when a button is released.
 * init stores the total in the static winRewardCoin and picks the step; update then moves
 * shownCoin towards it. Every payout path here runs ShowNewFish first and payCoins second, since
 * payCoins reads the collection count and the new-fish flag that ShowNewFish changes. The popup
 * has already been removed when a video payout runs, so those functions are static and work from
 * static state.
 */
#include "game/screens/LayerFishWin.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "game/fishing/LayerFishing.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishAquaria.h"
#include "game/screens/LayerFishBox.h"
#include "game/screens/LayerFishGood.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerRateSecond.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr int kTreasureBox = 91;
static constexpr int kPopupZ = 999;
static constexpr int kRatePromptAfterWins = 8;
static const eng::Vec2 kCoinFlyFrom(360, 760);

int LayerFishWin::winRewardCoin = 0;

eng::RefPtr<LayerFishWin> LayerFishWin::create(int coin)
{
    eng::RefPtr<LayerFishWin> layer(new LayerFishWin());
    if (!layer->init(coin)) return nullptr;
    return layer;
}

bool LayerFishWin::init(int coin)
{
    if (!LayerBase::init()) return false;
    winRewardCoin = coin;
    // From 100 coins up the step is a fiftieth of the total, so the count ends within 99 steps
    // whatever the size: 5199 gives a step of 103, reaches 5150 after 50 steps and is cut to 5199
    // on the 51st.
    countStep = coin < 100 ? 1 : coin / 50;

    char layout[32];
    // The longest int gives 25 characters plus the terminator, so 32 bytes hold the name for any
    // fishRoleID.
    std::snprintf(layout, sizeof layout, "Scene_Win_%d.csb", uiData::fishRoleID);
    eng::RefPtr<eng::Node> root = loadRootLayout(layout);
    if (!root) return false;
    // Started only after the layout has loaded, so a failed init leaves no looping sound behind.
    if (coin > 0) scoreSoundId = MusicHelper::shared()->playEffect("soundfish/score.mp3", true);
    placePopupRoot();

    coinLabel = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(rootNode, "AtlasLabel_coin"));
    bindButtons(kButtonCount, buttonList, nullptr);
    // Nothing to double, and nothing to call a great catch.
    if (coin == 0 && buttonList[1]) buttonList[1]->setVisible(false);
    eng::Node* won = rootNode->getChildByName("Sprite_panel_win");
    eng::Node* lost = rootNode->getChildByName("Sprite_panel_lost");
    if (won && lost) {
        won->setVisible(coin > 0);
        lost->setVisible(coin <= 0);
    }

    updateShowScore();
    scheduleUpdate();
    playOpenEffect(true);

    // With the limit at 8, a count of 9 is the first to prompt.
    if (uiData::winCountCurDay > kRatePromptAfterWins && !uiData::firstRate) {
        // Saved before the prompt shows, so closing it never asks again.
        uiData::firstRate = true;
        uiRms::writeRMS();
        if (auto rate = LayerRateSecond::create()) addChild(rate.get(), kPopupZ);
    }
    return true;
}

void LayerFishWin::update(float)
{
    updateShowScore();
}

void LayerFishWin::onExit()
{
    stopScoreSound();
    LayerBase::onExit();
}

void LayerFishWin::updateShowScore()
{
    if (shownCoin < winRewardCoin) {
        shownCoin = uiData::saturatingAdd(shownCoin, countStep);
        if (shownCoin >= winRewardCoin) {
            stopScoreSound();
            shownCoin = winRewardCoin;
        }
    }
    ShownLabel::showNumK(coinLabel, coinShown_, shownCoin);
}

void LayerFishWin::stopScoreSound()
{
    // Reached at the end of the count, on a button release and on exit; zeroing the id makes the
    // later calls do nothing.
    if (scoreSoundId <= 0) return;
    MusicHelper::shared()->stopEffect(scoreSoundId);
    scoreSoundId = 0;
}

void LayerFishWin::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    stopScoreSound();
    if (id == 0) {
        ShowNewFish();
        payCoins(winRewardCoin);
        closeNow();
        return;
    }
    // Double: the fish and the coins wait for the video's outcome.
    if (HostBridge::hasRewardAd()) {
        HostBridge::requestRewardVideo(kRewardId);
        closeNow();
        return;
    }
    // Without a video the popup stays, so the player can still collect.
    showNoVideoNotice(this);
}

void LayerFishWin::closeNow()
{
    // The parent may hold the last reference; self keeps the object alive until the removal
    // returns.
    eng::RefPtr<LayerFishWin> self(this);
    removeFromParentAndCleanup(true);
}

void LayerFishWin::btGetCoinX2ByVideo()
{
    ShowNewFish();
    payCoins(uiData::saturatingAdd(winRewardCoin, winRewardCoin));
}

void LayerFishWin::btGetCoin()
{
    ShowNewFish();
    payCoins(winRewardCoin);
}

void LayerFishWin::payCoins(int amount)
{
    LayerFishHome::fishOpenCount = uiData::getFishOpenNum();
    LayerFishHome* home = LayerFishHome::fishHomeInstance;
    if (!home) {
        // No home to fly them in: credit them plainly rather than lose them.
        if (amount > 0) uiData::addCoins(amount);
        // ShowNewFish saved before this credit, so the coins need a save of their own.
        uiRms::writeRMS();
        return;
    }
    home->addCoinAct(amount, kCoinFlyFrom, 0);
    if (home->fishingPage)
        if (eng::Node* marker = uiTools::seekNodeByName(home->fishingPage->getButton(3), "Sprite_new"))
            marker->setVisible(uiData::isHaveNewFish);
}

void LayerFishWin::ShowNewFish()
{
    std::vector<int> ids;
    bool box = false;
    for (const FishData& fish : uiData::getInstance()->caughtFish) {
        if (fish.fishID == kTreasureBox) {
            box = true;
            continue;
        }
        // Unlocking at once keeps a kind caught twice from being listed twice: with 5 and 12 still
        // locked, catches 5, 91, 5, 12 give ids 5, 12, 91.
        if (!uiData::checkFishIsLock(fish.fishID)) continue;
        uiData::UnLockFishBox(fish.fishID);
        ids.push_back(fish.fishID);
    }
    // One box popup, created last so it lies on top.
    if (box) ids.push_back(kTreasureBox);

    LayerFishHome* home = LayerFishHome::fishHomeInstance;
    for (int id : ids) {
        if (id == kTreasureBox) {
            if (!home) continue;
            if (auto popup = LayerFishBox::create()) home->addChild(popup.get(), kPopupZ);
            continue;
        }
        uiData::isHaveNewFish = true;
        uiData::isHavaNewInfo = true;
        if (!home) continue;
        if (auto popup = LayerFishGood::create(id)) home->addChild(popup.get(), kPopupZ);
    }
    uiData::SaveTimer();
    if (home && home->aquariaPage) home->aquariaPage->loadOpenFishNews();
    uiRms::writeRMS();
}
