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
    countStep = coin < 100 ? 1 : coin / 50;

    char layout[32];
    std::snprintf(layout, sizeof layout, "Scene_Win_%d.csb", uiData::fishRoleID);
    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(layout);
    if (!root) {
        eng::log("LayerFishWin: %s isNULL", layout);
        return false;
    }
    if (coin > 0) scoreSoundId = MusicHelper::shared()->playEffect("soundfish/score.mp3", true);
    rootNode = root.get();
    uiTools::playTimeLineAni(rootNode, layout, true);
    // The dimmed background stays out of the open effect's scaling.
    if (eng::RefPtr<eng::Node> bg = rootNode->getChildByName("Panel_bg")) {
        bg->removeFromParentAndCleanup(false);
        addChild(bg.get());
    }
    addChild(rootNode);
    rootNode->setPosition(360, 640);
    rootNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));

    coinLabel = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(rootNode, "AtlasLabel_coin"));
    char name[16];
    for (int i = 0; i < kButtonCount; ++i) {
        std::snprintf(name, sizeof name, "Button_%d", i);
        auto* button = dynamic_cast<eng::Button*>(rootNode->getChildByName(name));
        buttonList.emplace_back(button);
        if (!button) continue;
        button->setPressedActionEnabled(true);
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { menuItemsCallback(sender, type); });
    }
    // Nothing to double.
    if (coin == 0 && buttonList[1]) buttonList[1]->setVisible(false);

    updateShowScore();
    scheduleUpdate();
    uiTools::uiOpenEffect(rootNode, {}, 0.4f, 0.3f, 0.3f);
    MusicHelper::shared()->playEffect("soundfish/open_layer.mp3");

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
        shownCoin += countStep;
        if (shownCoin >= winRewardCoin) {
            stopScoreSound();
            shownCoin = winRewardCoin;
        }
    }
    if (coinLabel) coinLabel->setString(uiData::getDataNumK(shownCoin));
}

void LayerFishWin::stopScoreSound()
{
    if (scoreSoundId <= 0) return;
    MusicHelper::shared()->stopEffect(scoreSoundId);
    scoreSoundId = 0;
}

void LayerFishWin::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    int id = -1;
    for (size_t i = 0; i < buttonList.size(); ++i)
        if (buttonList[i] && buttonList[i].get() == sender) id = static_cast<int>(i);
    if (id < 0) return;
    if (type == eng::Widget::TouchEventType::BEGAN) {
        uiTools::uiButtonPressedEffect(buttonList[static_cast<size_t>(id)].get(), {}, 0.3f, 0.9f, 0.9f);
        MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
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
    if (auto notice = ObjEffectExp::create(ObjEffectExp::kNoVideo)) {
        notice->setPosition(360, 640);
        addChild(notice.get(), kPopupZ);
    }
}

void LayerFishWin::closeNow()
{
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
