/*
 * Opens a two-button popup from the layout its subclass names and acts on released buttons.
 * Rewards do not pass through the popup itself: it only asks for the video, and btAddLife is
 * static, so it can pay after the popup is gone.
 */
#include "game/screens/StorePopup.h"

#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishStore.h"

bool StorePopup::init()
{
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = loadRootLayout(layout_, true, false);
    if (!root) return false;
    placePopupRoot();
    bindButtons(kButtonCount, buttonList, &buttonPosList);
    scheduleUpdate();
    playOpenEffect(true);
    return true;
}

void StorePopup::update(float) {}

void StorePopup::ShowVideo(int id)
{
    HostBridge::requestRewardVideo(id);
}

void StorePopup::btAddLife()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance)
        home->addFlyLife(LayerFishStore::kLives, eng::Vec2(360, 640));
}

void StorePopup::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    // Removal happens while the button is still reporting.
    eng::RefPtr<StorePopup> self(this);
    // The short circuit keeps button 0 from asking for a video. When offerVideo returns false the
    // popup stays open.
    if (id == 0 || LayerFishStore::offerVideo(this, videoId_)) removeFromParentAndCleanup(true);
}

void StorePopup::menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    closeOnRelease(sender, type);
}
