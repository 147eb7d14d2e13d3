/*
 * Draws a prize at creation, shows its picture and offers it for a rewarded video. boxKind ties
 * the steps together: it selects the visible node and later the reward id to request. The popup
 * closes as soon as the request is made, so the payouts are static and work on the current home
 * and its fishing page.
 */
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

    eng::RefPtr<eng::Node> root = loadRootLayout(kLayout);
    if (!root) return false;
    placePopupRoot();
    bindButtons(kButtonCount, buttonList, nullptr);
    char name[16];
    // Only the drawn prize shows; the layout's third prize is never drawn.
    for (int n = 0; n < kPrizeNodes; ++n) {
        // The prize constants double as the node numbers in the layout: a drawn kGoldHook (1)
        // shows Node_Type_1 and hides 0 and 2. Changing a constant means renaming its node.
        std::snprintf(name, sizeof name, "Node_Type_%d", n);
        if (eng::Node* prize = rootNode->getChildByName(name)) prize->setVisible(n == boxKind);
    }

    scheduleUpdate();
    playOpenEffect(true);
    return true;
}

void LayerFishBox::update(float) {}

void LayerFishBox::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    if (id == 0)
        closeNow();
    else
        btGetBox();
}

void LayerFishBox::btGetBox()
{
    if (HostBridge::hasRewardAd()) {
        HostBridge::requestRewardVideo(boxKind == kGoldHook ? RewardId::BoxGoldHook : RewardId::BoxPower);
        // Must come after boxKind has been read: closeNow() may release the last reference, so no
        // member may be touched afterwards.
        closeNow();
        return;
    }
    showNoVideoNotice(this);
}

void LayerFishBox::closeNow()
{
    eng::RefPtr<LayerFishBox> self(this);
    // `self` delays destruction until the removal has returned.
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
    // Needs a live home whose fishing page was created; otherwise there is no hook to change and
    // nothing happens.
    if (!page) return;
    if (ObjLineHook* hook = page->getHook()) {
        hook->loadFishRes(ObjLineHook::kGold);
        hook->setLineVisible(false);
    }
    if (eng::Node* badge = page->getGoldHookBadge()) badge->setVisible(true);
}
