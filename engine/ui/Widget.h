#pragma once
// Widget: a node that takes touches through its own one-by-one listener
// (scene-graph priority, so the widget drawn on top is asked first).
//   - A touch is claimed only when the widget is enabled, touch enabled,
//     visible with all its ancestors, and the point hits its content
//     rectangle (tested in node space, so rotation and mirroring work).
//   - Phases reach the touch callback as BEGAN, MOVED, then ENDED when the
//     finger is lifted over the widget, CANCELED when it is lifted outside
//     (or the dispatcher cancels). Moving out and back keeps the touch; the
//     widget is highlighted while the finger is over it.
//   - Swallowing (the default) hides a claimed touch from the nodes below.
//   - After its own handling a widget offers each phase to the nearest
//     ancestor widget (interceptTouchEvent), so a PageView can turn pages
//     when a swipe starts on a button in a page (setPropagateTouchEvents).
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

#include <functional>

namespace eng {

class Widget : public Node {
  public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static RefPtr<Widget> create();
    Widget();
    ~Widget() override;
    const char* getTypeName() const override { return "Widget"; }

    // Disabled widgets ignore touches (and buttons show their disabled look).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Attaches or detaches the widget's touch listener.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    void setPropagateTouchEvents(bool p) { propagate_ = p; }
    bool isPropagateTouchEvents() const { return propagate_; }
    // The bright (normal) look; false shows the disabled look but keeps touches.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Pressed look, set while a claimed touch is over the widget.
    virtual void setHighlighted(bool h);
    bool isHighlighted() const { return highlighted_; }

    // True when the world point lies in the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // True when this widget and every ancestor is visible.
    bool isAncestorsVisible() const;
    // True when the point is inside every clipping ancestor (a button on a
    // page scrolled out of a page view cannot be hit).
    bool isClippingParentsContainPoint(const Vec2& worldPoint) const;
    // Whether this widget clips its children to its rectangle.
    virtual bool clipsChildren() const { return false; }

    // Replaces the touch-phase callback (one per widget).
    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }

    // The listener's handlers; subclasses extend them.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant widget's touch phase; the default hands it further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    void onEnter() override;

  protected:
    void emitTouchEvent(TouchEventType type);
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    Widget* parentWidget() const;
    void attachListener();

    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchCallback touchCallback_;
};

} // namespace eng
