#include "game/ui/LayerBase.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "game/state/uiData.h"
#include "game/ui/MusicHelper.h"
#include "game/ui/ObjEffectExp.h"
#include "game/ui/uiTools.h"

#include <cstdio>

bool LayerBase::init()
{
    if (!eng::Layer::init()) return false;
    touchListener = eng::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    touchListener->setSwallowTouches(true);
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener.get(),
                                                                                              this);
    return true;
}

bool LayerBase::onTouchBegan(eng::Touch*, eng::Event*)
{
    return true;
}
void LayerBase::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerBase::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerBase::onTouchCancelled(eng::Touch*, eng::Event*) {}
void LayerBase::menuCloseCallback(eng::Ref*, eng::Widget::TouchEventType) {}
void LayerBase::menuItemsCallback(eng::Ref*, eng::Widget::TouchEventType) {}

void LayerBase::uiExitActionEnd(eng::Node*)
{
    removeFromParentAndCleanup(true);
}

bool LayerBase::isTouchOnLayer(eng::Touch* touch) const
{
    if (!touch) return false;
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    const eng::Size& s = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x < s.width && p.y < s.height;
}

int LayerBase::buttonIndex(const ButtonList& buttons, eng::Ref* sender)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i].get() == sender) return static_cast<int>(i);
    return -1;
}

void LayerBase::playPressEffect(eng::Node* button)
{
    uiTools::uiButtonPressedEffect(button, {}, 0.3f, 0.9f, 0.9f);
    MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
}

void LayerBase::showNoVideoNotice(eng::Node* screen)
{
    if (auto notice = ObjEffectExp::create(ObjEffectExp::kNoVideo)) {
        notice->setPosition(360, 640);
        screen->addChild(notice.get(), 999);
    }
}

int LayerBase::releasedButton(const ButtonList& buttons, eng::Ref* sender, eng::Widget::TouchEventType type)
{
    int id = buttonIndex(buttons, sender);
    if (id < 0) return -1;
    if (type == eng::Widget::TouchEventType::BEGAN) {
        playPressEffect(buttons[static_cast<size_t>(id)].get());
        return -1;
    }
    return type == eng::Widget::TouchEventType::ENDED ? id : -1;
}

eng::RefPtr<eng::Node> LayerBase::loadRootLayout(const std::string& file, bool timeline, bool logMissing)
{
    eng::RefPtr<eng::Node> root = eng::LayoutLoader::createNode(file);
    if (!root) {
        if (logMissing) eng::log("%s: %s isNULL", getTypeName(), file.c_str());
        return nullptr;
    }
    rootNode = root.get();
    if (timeline) uiTools::playTimeLineAni(rootNode, file, true);
    return root;
}

void LayerBase::placePopupRoot()
{
    if (eng::RefPtr<eng::Node> bg = rootNode->getChildByName("Panel_bg")) {
        bg->removeFromParentAndCleanup(false);
        addChild(bg.get());
    }
    addChild(rootNode);
    rootNode->setPosition(360, 640);
    rootNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
}

void LayerBase::raiseRootOnTallScreen()
{
    if (uiData::mobile_NeedUpUI)
        rootNode->setPositionY(rootNode->getPositionY() + static_cast<float>(uiData::mobileOffY / 2));
}

void LayerBase::playOpenEffect(bool withSound)
{
    uiTools::uiOpenEffect(rootNode, {}, 0.4f, 0.3f, 0.3f);
    if (withSound) MusicHelper::shared()->playEffect("soundfish/open_layer.mp3");
}

void LayerBase::playExitEffect()
{
    uiTools::uiExitEffect(
        rootNode, [this](eng::Node* n) { uiExitActionEnd(n); }, 0.4f, 0.1f, 0.1f);
}

void LayerBase::closeOnRelease(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    if (type == eng::Widget::TouchEventType::BEGAN) {
        if (auto* node = dynamic_cast<eng::Node*>(sender)) uiTools::uiButtonPressedEffect(node, {}, 0.3f, 0.9f, 0.9f);
        MusicHelper::shared()->playEffect("soundfish/btbutton.mp3");
        return;
    }
    if (type == eng::Widget::TouchEventType::ENDED) playExitEffect();
}

void LayerBase::bindButtons(int count, ButtonList& buttons, std::vector<eng::Vec2>* positions)
{
    bindButtons(count, buttons, positions, ButtonBinding{});
}

void LayerBase::bindButtons(int count, ButtonList& buttons, std::vector<eng::Vec2>* positions, const ButtonBinding& how)
{
    eng::Node* in = how.in ? how.in : rootNode;
    char name[32];
    for (int i = 0; i < count; ++i) {
        eng::Node* found = nullptr;
        std::snprintf(name, sizeof name, "Button_Node_%d", i);
        eng::Node* holder = how.search == ButtonSearch::InButtonNode ? in->getChildByName(name) : nullptr;
        std::snprintf(name, sizeof name, "Button_%d", i);
        if (holder || how.search == ButtonSearch::Deep)
            found = uiTools::seekNodeByName(holder ? holder : in, name);
        else
            found = in->getChildByName(name);
        auto* button = dynamic_cast<eng::Button*>(found);
        buttons.emplace_back(button);
        if (positions) positions->push_back(button ? button->getPosition() : eng::Vec2());
        if (!button) {
            if (how.reportMissingIn) eng::log("%s: no %s", how.reportMissingIn, name);
            continue;
        }
        if (how.scaleOnPress) button->setPressedActionEnabled(true);
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { menuItemsCallback(sender, type); });
    }
}
