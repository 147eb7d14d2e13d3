/*
 * Turns a button release on the page into a request for a rewarded video and pays nothing at that
 * moment. The request carries a reward id; btAddLife and btAddCoin do the paying and are static,
 * so they need no store object, only the home in fishHomeInstance. offerVideo is static as well,
 * so other screens can share its choice between request and notice.
 */
#include "game/screens/LayerFishStore.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr const char* kStoreLayout = "Scene_Fish_Store.csb";

eng::RefPtr<LayerFishStore> LayerFishStore::create()
{
    eng::RefPtr<LayerFishStore> layer(new LayerFishStore());
    if (!layer->init()) return nullptr;
    return layer;
}

LayerFishStore::~LayerFishStore() = default;

bool LayerFishStore::init()
{
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = loadRootLayout(kStoreLayout, true, false);
    if (!root) return false;
    addChild(rootNode);
    bindButtons(kButtonCount, buttonList, &buttonPosList);
    scheduleUpdate();
    playOpenEffect(true);
    return true;
}

bool LayerFishStore::offerVideo(eng::Node* screen, int id)
{
    if (HostBridge::hasRewardAd()) {
        HostBridge::requestRewardVideo(id);
        return true;
    }
    showNoVideoNotice(screen);
    return false;
}

void LayerFishStore::ShowVideo(int id)
{
    HostBridge::requestRewardVideo(id);
}

void LayerFishStore::btAddLife()
{
    // fishHomeInstance is read at payout time, not when the video was requested; while it is null
    // the call does nothing.
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) home->addFlyLife(kLives, eng::Vec2(360, 640));
}

void LayerFishStore::btAddCoin()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) home->addCoinAct(kCoins, eng::Vec2(360, 640), 0);
}

void LayerFishStore::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    // A negative id covers whatever is not a release of a listed button. Id 0 asks for StoreLife,
    // id 1 for StoreCoin.
    const int id = releasedButton(buttonList, sender, type);
    if (id < 0) return;
    offerVideo(this, id == 0 ? RewardId::StoreLife : RewardId::StoreCoin);
}

void LayerFishStore::menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    closeOnRelease(sender, type);
}

void LayerFishStore::update(float) {}
// A page: touches pass on to the pager.
bool LayerFishStore::onTouchBegan(eng::Touch*, eng::Event*)
{
    return false;
}
void LayerFishStore::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerFishStore::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerFishStore::onTouchCancelled(eng::Touch*, eng::Event*) {}
