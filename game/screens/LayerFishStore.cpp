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
    return loadStoreLayout(this, kStoreLayout, false, kButtonCount, buttonList, buttonPosList);
}

bool LayerFishStore::loadStoreLayout(LayerBase* layer, const char* layout, bool popup, int count,
                                     std::vector<eng::RefPtr<eng::Button>>& buttons, std::vector<eng::Vec2>& positions)
{
    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(layout);
    if (!root) return false;
    layer->rootNode = root.get();
    uiTools::playTimeLineAni(root.get(), layout, true);
    if (popup) {
        // The dimmed background stays out of the open effect's scaling.
        if (eng::RefPtr<eng::Node> bg = root->getChildByName("Panel_bg")) {
            bg->removeFromParentAndCleanup(false);
            layer->addChild(bg.get());
        }
    }
    layer->addChild(root.get());
    if (popup) {
        root->setPosition(360, 640);
        root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    }
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "Button_%d", i);
        auto* button = dynamic_cast<eng::Button*>(root->getChildByName(name));
        // A missing button keeps its slot, so the ids of the others stay put.
        buttons.emplace_back(button);
        positions.push_back(button ? button->getPosition() : eng::Vec2());
        if (!button) continue;
        button->setPressedActionEnabled(true);
        button->addTouchEventListener(
            [layer](eng::Ref* sender, eng::Widget::TouchEventType type) { layer->menuItemsCallback(sender, type); });
    }
    layer->scheduleUpdate();
    uiTools::uiOpenEffect(root.get(), {}, 0.4f, 0.3f, 0.3f);
    MusicHelper::shared()->playEffect("soundfish/open_layer.mp3");
    return true;
}

int LayerFishStore::buttonId(const std::vector<eng::RefPtr<eng::Button>>& buttons, eng::Ref* sender)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i].get() == sender) return static_cast<int>(i);
    return -1;
}

void LayerFishStore::pressButton(eng::Node* button)
{
    uiTools::uiButtonPressedEffect(button, {}, 0.3f, 0.9f, 0.9f);
    MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
}

bool LayerFishStore::offerVideo(eng::Node* screen, int id)
{
    if (HostBridge::hasRewardAd()) {
        HostBridge::requestRewardVideo(id);
        return true;
    }
    if (auto notice = ObjEffectExp::create(ObjEffectExp::kNoVideo)) {
        notice->setPosition(360, 640);
        screen->addChild(notice.get(), 999);
    }
    return false;
}

void LayerFishStore::ShowVideo(int id)
{
    HostBridge::requestRewardVideo(id);
}

void LayerFishStore::btAddLife()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) home->addFlyLife(kLives, eng::Vec2(360, 640));
}

void LayerFishStore::btAddCoin()
{
    if (LayerFishHome* home = LayerFishHome::fishHomeInstance) home->addCoinAct(kCoins, eng::Vec2(360, 640), 0);
}

void LayerFishStore::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    int id = buttonId(buttonList, sender);
    if (id < 0) return;
    if (type == eng::Widget::TouchEventType::BEGAN) {
        pressButton(buttonList[static_cast<size_t>(id)].get());
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    offerVideo(this, id == 0 ? RewardId::StoreLife : RewardId::StoreCoin);
}

void LayerFishStore::menuCloseCallback(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type == eng::Widget::TouchEventType::BEGAN) {
        MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
        return;
    }
    if (type != eng::Widget::TouchEventType::ENDED) return;
    uiTools::uiExitEffect(
        rootNode, [this](eng::Node* n) { uiExitActionEnd(n); }, 0.4f, 0.1f, 0.1f);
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
