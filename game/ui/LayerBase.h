#pragma once
// Base of every screen. init() attaches a single-touch listener at this
// layer's scene-graph priority that claims and swallows every touch, so
// nothing drawn below a screen reacts. Derived screens load their layout
// into rootNode, collect "Button_%d" into their buttonList and override the
// two button callbacks (sender is the widget, type its touch phase).
//
// Screen convention: popups put their root at (360, 640) with anchor
// (0.5, 0.5), open with uiOpenEffect(root, {}, 0.4, 0.3, 0.3), press with
// uiButtonPressedEffect(button, {}, 0.3, 0.9, 0.9) + "soundfish/btbutton.mp3",
// and close with uiExitEffect(root, uiExitActionEnd, 0.4, 0.1, 0.1).
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

class LayerBase : public eng::Layer {
public:
    const char* getTypeName() const override { return "LayerBase"; }

    // Layer initialisation plus the swallowing touch listener.
    bool init() override;
    // Claims every touch that reaches this layer.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    virtual void menuCloseCallback(eng::Ref* sender, eng::Widget::TouchEventType type);
    virtual void menuItemsCallback(eng::Ref* sender, eng::Widget::TouchEventType type);

    // Removes the layer from its parent with cleanup (end of the exit effect).
    void uiExitActionEnd(eng::Node* node);

    eng::Node* rootNode = nullptr;
    eng::RefPtr<eng::EventListenerTouchOneByOne> touchListener;
};
