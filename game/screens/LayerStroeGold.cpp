#include "game/screens/LayerStroeGold.h"

#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishStore.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

static constexpr const char* kLayout = "Scene_Store_Gold.csb";

eng::RefPtr<LayerStroeGold> LayerStroeGold::create()
{
    eng::RefPtr<LayerStroeGold> layer(new LayerStroeGold());
    if (!layer->init()) return nullptr;
    return layer;
}

LayerStroeGold::~LayerStroeGold() = default;

bool LayerStroeGold::init()
{
    if (!LayerBase::init()) return false;
    return LayerFishStore::loadStoreLayout(this, kLayout, true, kButtonCount, buttonList, buttonPosList);
}

void LayerStroeGold::ShowVideo(int id)
{
    HostBridge::requestRewardVideo(id);
}

void LayerStroeGold::btAddLife()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance)
        home->addFlyLife(LayerFishStore::kLives, eng::Vec2(360, 640));
}

void LayerStroeGold::btAddCoin()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance)
        home->addCoinAct(LayerFishStore::kCoins, eng::Vec2(360, 640), 0);
}

void LayerStroeGold::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    int id = LayerFishStore::buttonId(buttonList, sender);
    if (id < 0) return;
    if (type == eng::Widget::TouchEventType::BEGAN) {
        LayerFishStore::pressButton(buttonList[static_cast<size_t>(id)].get());
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    // Removal happens while the button is still reporting.
    eng::RefPtr<LayerStroeGold> self(this);
    if (id == 0 || LayerFishStore::offerVideo(this, RewardId::StoreCoin)) removeFromParentAndCleanup(true);
}

void LayerStroeGold::menuCloseCallback(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type == eng::Widget::TouchEventType::BEGAN) {
        MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    uiTools::uiExitEffect(
        rootNode, [this](eng::Node* n) { uiExitActionEnd(n); }, 0.4f, 0.1f, 0.1f);
}

void LayerStroeGold::update(float) {}
bool LayerStroeGold::onTouchBegan(eng::Touch*, eng::Event*)
{
    return true;
}
void LayerStroeGold::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerStroeGold::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerStroeGold::onTouchCancelled(eng::Touch*, eng::Event*) {}
