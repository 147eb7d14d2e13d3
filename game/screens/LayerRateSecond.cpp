#include "game/screens/LayerRateSecond.h"

#include "engine/layout/LayoutLoader.h"
#include "game/platform/Host.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/uiTools.h"

#include <cstdio>

static constexpr const char* kRateLayout = "Scene_RateUs.csb";

eng::RefPtr<LayerRateSecond> LayerRateSecond::create()
{
    eng::RefPtr<LayerRateSecond> layer(new LayerRateSecond());
    if (!layer->init()) return nullptr;
    return layer;
}

LayerRateSecond::~LayerRateSecond() = default;

bool LayerRateSecond::init()
{
    if (!LayerBase::init()) return false;
    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(kRateLayout);
    if (!root) return false;
    rootNode = root.get();
    uiTools::playTimeLineAni(rootNode, kRateLayout, true);
    // The dimmed background stays out of the open effect's scaling.
    if (eng::RefPtr<eng::Node> bg = rootNode->getChildByName("Panel_bg")) {
        bg->removeFromParentAndCleanup(false);
        addChild(bg.get());
    }
    addChild(rootNode);
    rootNode->setPosition(360, 640);
    rootNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Tall screens keep the popup's content level with the raised interface.
    if (uiData::mobile_NeedUpUI)
        rootNode->setPositionY(rootNode->getPositionY() + static_cast<float>(uiData::mobileOffY / 2));

    char name[32];
    for (int i = 0; i < kButtonCount; ++i) {
        std::snprintf(name, sizeof name, "Button_%d", i);
        auto* button = dynamic_cast<eng::Button*>(rootNode->getChildByName(name));
        // A missing button keeps its slot, so the ids of the others stay put.
        buttonList.emplace_back(button);
        buttonPosList.push_back(button ? button->getPosition() : eng::Vec2());
        if (!button) continue;
        button->setPressedActionEnabled(true);
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { menuItemsCallback(sender, type); });
    }
    uiTools::uiOpenEffect(rootNode, {}, 0.4f, 0.3f, 0.3f);
    return true;
}

void LayerRateSecond::menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type)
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
    if (id == 1) {
        HostBridge::rate();
        return;
    }
    // Removal happens while the button is still reporting.
    eng::RefPtr<LayerRateSecond> self(this);
    removeFromParentAndCleanup(true);
}

bool LayerRateSecond::onTouchBegan(eng::Touch*, eng::Event*)
{
    return true;
}
void LayerRateSecond::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerRateSecond::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerRateSecond::onTouchCancelled(eng::Touch*, eng::Event*) {}
