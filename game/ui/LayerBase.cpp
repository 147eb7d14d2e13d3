#include "game/ui/LayerBase.h"

#include "engine/scene/Director.h"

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

bool LayerBase::onTouchBegan(eng::Touch*, eng::Event*) { return true; }
void LayerBase::onTouchMoved(eng::Touch*, eng::Event*) {}
void LayerBase::onTouchEnded(eng::Touch*, eng::Event*) {}
void LayerBase::onTouchCancelled(eng::Touch*, eng::Event*) {}
void LayerBase::menuCloseCallback(eng::Ref*, eng::Widget::TouchEventType) {}
void LayerBase::menuItemsCallback(eng::Ref*, eng::Widget::TouchEventType) {}

void LayerBase::uiExitActionEnd(eng::Node*) { removeFromParentAndCleanup(true); }
