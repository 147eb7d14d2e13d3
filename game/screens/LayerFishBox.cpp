#include "game/screens/LayerFishBox.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "game/fishing/LayerFishing.h"
#include "game/fishing/ObjLineHook.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/Tools.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr const char* kLayout = "Scene_Fish_Box.csb";
static constexpr int kPopupZ = 999;
static constexpr int kGoldHookChance = 80;
static constexpr int kPrizeLives = 10;

eng::RefPtr<LayerFishBox> LayerFishBox::create()
{
    eng::RefPtr<LayerFishBox> layer(new LayerFishBox());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerFishBox::init()
{
    if (!LayerBase::init()) return false;
    boxKind = Tools::isHappened(kGoldHookChance) ? kGoldHook : kLives;

    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(kLayout);
    if (!root) {
        eng::log("LayerFishBox: %s isNULL", kLayout);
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
    // Only the drawn prize shows; the layout's third prize is never drawn.
    for (int n = 0; n < kPrizeNodes; ++n) {
        std::snprintf(name, sizeof name, "Node_Type_%d", n);
        if (eng::Node* prize = rootNode->getChildByName(name)) prize->setVisible(n == boxKind);
    }

    scheduleUpdate();
    uiTools::uiOpenEffect(rootNode, {}, 0.4f, 0.3f, 0.3f);
    MusicHelper::shared()->playEffect("soundfish/open_layer.mp3");
    return true;
}

void LayerFishBox::update(float) {}

void LayerFishBox::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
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
    if (id == 0)
        closeNow();
    else
        btGetBox();
}

void LayerFishBox::btGetBox()
{
    if (HostBridge::hasRewardAd()) {
        HostBridge::requestRewardVideo(boxKind == kGoldHook ? RewardId::BoxGoldHook : RewardId::BoxPower);
        closeNow();
        return;
    }
    if (auto notice = ObjEffectExp::create(ObjEffectExp::kNoVideo)) {
        notice->setPosition(360, 640);
        addChild(notice.get(), kPopupZ);
    }
}

void LayerFishBox::closeNow()
{
    eng::RefPtr<LayerFishBox> self(this);
    removeFromParentAndCleanup(true);
}

void LayerFishBox::btGetPowerByVideo()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) home->addFlyLife(kPrizeLives, eng::Vec2(360, 640));
}

void LayerFishBox::btGetGoldHookByVideo()
{
    LayerFishHome* home = LayerFishHome::fishHomeInstance;
    LayerFishing* page = home ? home->fishingPage : nullptr;
    if (!page) return;
    if (ObjLineHook* hook = page->getHook()) {
        hook->loadFishRes(ObjLineHook::kGold);
        hook->setLineVisible(false);
    }
    if (eng::Node* badge = page->getGoldHookBadge()) badge->setVisible(true);
}
