/*
 * Presents one fish with its name and picture, adds lives and pays its coin reward. Opening starts
 * a life fly-in, and either its end or an early close leads to funcAddLifeDelay(), which credits
 * the lives. Collecting pays at once, while the video route parks the amount in
 * LayerFishHome::RewardVideIDCoin for the static payouts. Both routes meet in payCoins(), which
 * uses the home's coin fly-in or, without a home, credits and saves directly.
 */
#include "game/screens/LayerFishGood.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/state/uiData.h"
#include "game/state/uiRms.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr const char* kLayout = "Scene_FishNew.csb";
static const eng::Vec2 kCoinFlyFrom(360, 760);

eng::RefPtr<LayerFishGood> LayerFishGood::create(int fishId)
{
    eng::RefPtr<LayerFishGood> layer(new LayerFishGood());
    if (!layer->init(fishId)) return nullptr;
    return layer;
}

bool LayerFishGood::init(int fishId)
{
    if (!LayerBase::init()) return false;
    // A fish without a reward entry is logged but still gets its popup.
    if (!uiData::getInstance()->getNewFishCoin(fishId, rewardCoin))
        eng::log("LayerFishGood: no newFishCoin for fish %d in data/fish_data.json", fishId);

    eng::RefPtr<eng::Node> root = loadRootLayout(kLayout);
    if (!root) return false;
    placePopupRoot();

    coinLabel = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(rootNode, "AtlasLabel_coin"));
    fishNameImage = dynamic_cast<eng::ImageView*>(uiTools::seekNodeByName(rootNode, "Image_name"));
    fishImage = dynamic_cast<eng::ImageView*>(uiTools::seekNodeByName(rootNode, "Image_fish"));
    char file[48];
    if (fishNameImage) {
        std::snprintf(file, sizeof file, "res/fish_name/%d.png", fishId);
        fishNameImage->loadTexture(file);
    }
    if (fishImage) {
        std::snprintf(file, sizeof file, "res/fish_items/%d.png", fishId);
        fishImage->ignoreContentAdaptWithSize(true);
        fishImage->loadTexture(file);
    }

    bindButtons(kButtonCount, buttonList, nullptr);
    if (coinLabel) coinLabel->setString(uiData::getDataNumK(rewardCoin));

    scheduleUpdate();
    playOpenEffect(false);
    // The lives are not credited here but when the animation ends or the popup closes.
    addFlyLife(kGreetLives, eng::Vec2(360, 640));
    MusicHelper::shared()->playEffect("soundfish/open_layer.mp3");
    return true;
}

void LayerFishGood::update(float) {}

void LayerFishGood::addFlyLife(int count, eng::Vec2 point)
{
    MusicHelper::shared()->playEffect("soundfish/upgrade.mp3");
    eng::RefPtr<eng::Node> node = uiTools::createAddScoreNode(2, count);
    if (!node) {
        // Without the animation the lives are still granted.
        funcAddLifeDelay(nullptr, count);
        return;
    }
    node->setPosition(point);
    addChild(node.get(), 2);
    // Recorded before the animation starts, so closeNow() can settle the lives at any moment from
    // here on.
    lifeFly_ = node.get();
    lifeFlyCount_ = count;
    eng::Node* raw = lifeFly_;
    // The 2 must match the one given to createAddScoreNode(), so that the timeline fits this node.
    uiTools::playTimeLineAniThen(raw, uiTools::addScoreLayout(2), [this, raw, count] { funcAddLifeDelay(raw, count); });
}

void LayerFishGood::funcAddLifeDelay(eng::Node* node, int count)
{
    // Forget the node before removing it: closeNow() tests lifeFly_, and a stale pointer there
    // would credit the same lives again.
    if (node == lifeFly_) {
        lifeFly_ = nullptr;
        lifeFlyCount_ = 0;
    }
    if (node) node->removeFromParentAndCleanup(true);
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) {
        // The home gets null for the node, because the node belonged to this popup and has just
        // been removed.
        home->funcAddLifeDelay(nullptr, count);
        return;
    }
    uiData::addLives(count);
    uiRms::writeRMS();
}

void LayerFishGood::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    if (id == 0) {
        // The button pays first and closes second, since rewardCoin is a member and the popup may
        // be gone after closeNow().
        payCoins(rewardCoin);
        closeNow();
        return;
    }
    if (HostBridge::hasRewardAd()) {
        // The amount outlives the popup: the payout arrives after it is gone.
        LayerFishHome::RewardVideIDCoin = rewardCoin;
        HostBridge::requestRewardVideo(kRewardId);
        closeNow();
        return;
    }
    showNoVideoNotice(this);
}

void LayerFishGood::closeNow()
{
    eng::RefPtr<LayerFishGood> self(this);
    // Settles a fly-in that is still running. The count is passed by value, so the reset inside
    // funcAddLifeDelay() does not turn 5 lives into 0.
    if (lifeFly_) funcAddLifeDelay(lifeFly_, lifeFlyCount_);
    removeFromParentAndCleanup(true);
}

void LayerFishGood::payCoins(int amount)
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) {
        home->addCoinAct(amount, kCoinFlyFrom, 0);
        return;
    }
    // No home to fly them in: credit them plainly rather than lose them.
    if (amount > 0) uiData::addCoins(amount);
    uiRms::writeRMS();
}

void LayerFishGood::btGetCoinX10ByVideo()
{
    // Uses the amount parked when the video was requested: 300 coins pay 3000.
    payCoins(uiData::saturatingMul(10, LayerFishHome::RewardVideIDCoin));
}

void LayerFishGood::btGetCoin()
{
    payCoins(LayerFishHome::RewardVideIDCoin);
}
