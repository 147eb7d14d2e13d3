#include "game/screens/LayerStorePower.h"

#include "game/platform/Host.h"
#include "game/screens/LayerFishHome.h"
#include "game/screens/LayerFishStore.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

static constexpr const char* kLayout = "Scene_Store_Power.csb";

eng::RefPtr<LayerStorePower> LayerStorePower::create()
{
    eng::RefPtr<LayerStorePower> layer(new LayerStorePower());
    if (!layer->init()) return nullptr;
    return layer;
}

LayerStorePower::~LayerStorePower() = default;

bool LayerStorePower::init()
{
    if (!LayerBase::init()) return false;
    return LayerFishStore::loadStoreLayout(this, kLayout, true, kButtonCount, buttonList, buttonPosList);
}

void LayerStorePower::ShowVideo(int id)
{
    HostBridge::requestRewardVideo(id);
}

void LayerStorePower::btAddLife()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance)
        home->addFlyLife(LayerFishStore::kLives, eng::Vec2(360, 640));
}

void LayerStorePower::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    int id = LayerFishStore::buttonId(buttonList, sender);
    if (id < 0) return;
    if (type == eng::Widget::TouchEventType::BEGAN) {
        LayerFishStore::pressButton(buttonList[static_cast<size_t>(id)].get());
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    // Removal happens while the button is still reporting.
    eng::RefPtr<LayerStorePower> self(this);
    if (id == 0 || LayerFishStore::offerVideo(this, RewardId::StorePowerLife)) removeFromParentAndCleanup(true);
}

void LayerStorePower::menuCloseCallback(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type == eng::Widget::TouchEventType::BEGAN) {
        MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    uiTools::uiExitEffect(
        rootNode, [this](eng::Node* n) { uiExitActionEnd(n); }, 0.4f, 0.1f, 0.1f);
}

void LayerStorePower::update(float) {}
bool LayerStorePower::onTouchBegan(eng::Touch*, eng::Event*)
{
    return true;
}
void LayerStorePower::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerStorePower::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerStorePower::onTouchCancelled(eng::Touch*, eng::Event*) {}
