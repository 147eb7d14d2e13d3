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

#include <climits>
#include <cstdio>

static constexpr const char* kLayout = "Scene_FishNew.csb";
static constexpr const char* kLifeFlyLayout = "res/Node_Add_Score_2.csb";
static constexpr int kPopupZ = 999;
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
    if (!uiData::getInstance()->getNewFishCoin(fishId, rewardCoin))
        eng::log("LayerFishGood: no newFishCoin for fish %d in data/fish_data.json", fishId);

    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(kLayout);
    if (!root) {
        eng::log("LayerFishGood: %s isNULL", kLayout);
        return false;
    }
    rootNode = root.get();
    uiTools::playTimeLineAni(rootNode, kLayout, true);
    // The dimmed background stays out of the open effect's scaling.
    if (eng::RefPtr<eng::Node> bg = rootNode->getChildByName("Panel_bg")) {
        bg->removeFromParentAndCleanup(false);
        addChild(bg.get());
    }
    addChild(rootNode);
    rootNode->setPosition(360, 640);
    rootNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));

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
    if (coinLabel) coinLabel->setString(uiData::getDataNumK(rewardCoin));

    scheduleUpdate();
    uiTools::uiOpenEffect(rootNode, {}, 0.4f, 0.3f, 0.3f);
    addFlyLife(kGreetLives, eng::Vec2(360, 640));
    MusicHelper::shared()->playEffect("soundfish/open_layer.mp3");
    return true;
}

void LayerFishGood::update(float) {}

void LayerFishGood::addFlyLife(int count, eng::Vec2 point)
{
    MusicHelper::shared()->playEffect("soundfish/upgrade.mp3");
    eng::RefPtr<eng::Node> node = eng::LayoutLoader::createNode(kLifeFlyLayout);
    if (!node) {
        // Without the animation the lives are still granted.
        funcAddLifeDelay(nullptr, count);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, ".%d", count);
    if (auto* label = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(node.get(), "AtlasLabel_add_score")))
        label->setString(text);
    node->setPosition(point);
    addChild(node.get(), 2);
    lifeFly_ = node.get();
    lifeFlyCount_ = count;
    eng::ActionTimeline* timeline = uiTools::playTimeLineAni(lifeFly_, kLifeFlyLayout, true);
    if (!timeline) {
        funcAddLifeDelay(lifeFly_, count);
        return;
    }
    eng::Node* raw = lifeFly_;
    timeline->setLastFrameCallFunc([this, raw, count, timeline] {
        // Clearing destroys this closure, so everything it needs is copied first.
        LayerFishGood* self = this;
        eng::Node* flown = raw;
        const int lives = count;
        timeline->clearLastFrameCallFunc();
        self->funcAddLifeDelay(flown, lives);
    });
}

void LayerFishGood::funcAddLifeDelay(eng::Node* node, int count)
{
    if (node == lifeFly_) {
        lifeFly_ = nullptr;
        lifeFlyCount_ = 0;
    }
    if (node) node->removeFromParentAndCleanup(true);
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) {
        home->funcAddLifeDelay(nullptr, count);
        return;
    }
    uiData::addLives(count);
    uiRms::writeRMS();
}

void LayerFishGood::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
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
    if (id == 0) {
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
    if (auto notice = ObjEffectExp::create(ObjEffectExp::kNoVideo)) {
        notice->setPosition(360, 640);
        addChild(notice.get(), kPopupZ);
    }
}

void LayerFishGood::closeNow()
{
    eng::RefPtr<LayerFishGood> self(this);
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
    const long long tenfold = 10LL * LayerFishHome::RewardVideIDCoin;
    payCoins(tenfold > INT_MAX ? INT_MAX : static_cast<int>(tenfold));
}

void LayerFishGood::btGetCoin()
{
    payCoins(LayerFishHome::RewardVideIDCoin);
}
