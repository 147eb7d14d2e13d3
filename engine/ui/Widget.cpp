/*
 * Turns the dispatcher's touch calls into highlight changes, offers to ancestor widgets and one
 * callback. The listener's lambdas forward to the virtual onTouch handlers, so subclasses can
 * override them. Each handler passes the phase to the nearest ancestor widget before it runs the
 * callback, so an ancestor can react first. The callback may remove the widget, so handlers hold a
 * reference to it while they run.
 */
#include "engine/ui/Widget.h"

#include "engine/scene/Director.h"

#include <algorithm>

namespace eng {

RefPtr<Widget> Widget::create()
{
    return RefPtr<Widget>(new Widget());
}

Widget::Widget()
{
    anchor_ = Vec2(0.5f, 0.5f);
}

Widget::~Widget()
{
    // The lambdas capture a raw this, and the listener is reference counted and may outlive the
    // widget. Clearing them prevents calls into a destroyed object.
    if (listener_) {
        listener_->onTouchBegan = nullptr;
        listener_->onTouchMoved = nullptr;
        listener_->onTouchEnded = nullptr;
        listener_->onTouchCancelled = nullptr;
    }
}

void Widget::setEnabled(bool e)
{
    enabled_ = e;
}

void Widget::setBright(bool b)
{
    bright_ = b;
}

void Widget::setHighlighted(bool h)
{
    highlighted_ = h;
}

void Widget::setSwallowTouches(bool s)
{
    swallow_ = s;
    if (listener_) listener_->setSwallowTouches(s);
}

// Can be called repeatedly: the listener is made once and reused, and the loop below avoids
// registering it twice, which would deliver each touch twice.
void Widget::attachListener()
{
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    listener_->setSwallowTouches(swallow_);
    for (auto& l : getEventListeners())
        if (l.get() == listener_.get()) return;
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        attachListener();
    } else if (listener_) {
        // listener_ itself is kept, so enabling touch again registers the same object.
        Director::getInstance()->getEventDispatcher().removeEventListener(listener_.get(), this);
    }
}

// Cleanup drops every listener; a widget that is added again takes touches again.
void Widget::onEnter()
{
    Node::onEnter();
    if (touchEnabled_) attachListener();
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

bool Widget::isAncestorsVisible() const
{
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::isClippingParentsContainPoint(const Vec2& worldPoint) const
{
    // The walk starts at the parent, so this widget's own clipping plays no part. Each clipping
    // ancestor must contain the point; plain nodes in between are passed over.
    for (Node* p = parent_; p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && w->clipsChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

Widget* Widget::parentWidget() const
{
    for (Node* p = parent_; p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    return nullptr;
}

void Widget::emitTouchEvent(TouchEventType type)
{
    if (!touchCallback_) return;
    RefPtr<Widget> keep(this);         // the callback may remove this widget
    TouchCallback cb = touchCallback_; // … or replace the callback
    cb(this, type);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch)
{
    // Turning propagation off also stops phases coming up from descendants, because the default
    // interceptTouchEvent forwards through here.
    if (!propagate_) return;
    if (Widget* p = parentWidget()) {
        RefPtr<Widget> keep(p);
        p->interceptTouchEvent(type, this, touch);
    }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch)
{
    propagateTouchEvent(type, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    // Returning false leaves the touch unclaimed. The highlight and callbacks start only after
    // every test has passed.
    if (!enabled_ || !touchEnabled_ || !isRunning() || !isAncestorsVisible() || !hitTest(touch->getLocation()) ||
        !isClippingParentsContainPoint(touch->getLocation()))
        return false;
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    emitTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    RefPtr<Widget> keep(this);
    // Set before the ancestor is told, so an ancestor that clears the highlight has the last word
    // for this move.
    setHighlighted(hitTest(touch->getLocation()));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    emitTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // Read after the ancestor has handled the phase and before the highlight is cleared. If the
    // ancestor cleared it, the callback gets CANCELED instead of ENDED. The lift point is not
    // tested again here; the highlight left by the last phase decides.
    bool inside = highlighted_;
    setHighlighted(false);
    emitTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    emitTouchEvent(TouchEventType::CANCELED);
}

} // namespace eng
