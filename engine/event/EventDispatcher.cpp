#include "engine/event/EventDispatcher.h"

#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (listener && node) node->addEventListener(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener, Node* node)
{
    if (node) node->removeEventListener(listener);
}

EventDispatcher::ActiveTouch* EventDispatcher::find(int id)
{
    for (auto& a : active_)
        if (a.touch->getId() == id) return &a;
    return nullptr;
}

void EventDispatcher::collect(Node* root, int kind)
{
    scratch_.clear();
    if (!root) return;
    // Visible nodes only, in drawing order; the caller walks it backwards.
    root->forEachInDrawOrder(
        [this, kind](Node* n) {
            for (auto& l : n->getEventListeners())
                if (static_cast<int>(l->getKind()) == kind) scratch_.emplace_back(n, l);
        },
        true);
}

void EventDispatcher::touchBegan(int id, Vec2 pos)
{
    if (find(id)) finishTouch(id, pos, true);
    Scene* scene = Director::getInstance()->getRunningScene();
    collect(scene, static_cast<int>(EventListener::Kind::TouchOneByOne));
    ActiveTouch at;
    at.touch = makeRef<Touch>();
    at.touch->setTouchInfo(id, pos);
    Event ev(Event::Type::TouchBegan);
    auto candidates = std::move(scratch_);
    scratch_.clear();
    for (size_t i = candidates.size(); i-- > 0;) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(candidates[i].second.get());
        if (!l->isEnabled() || !l->onTouchBegan) continue;
        if (!candidates[i].first->isRunning()) continue;
        if (l->onTouchBegan(at.touch.get(), &ev)) {
            at.claims.push_back({RefPtr<EventListenerTouchOneByOne>(l), candidates[i].first});
            if (l->isSwallowTouches()) break;
        }
    }
    candidates.clear();
    scratch_ = std::move(candidates); // keep the capacity
    if (!at.claims.empty()) active_.push_back(std::move(at));
}

void EventDispatcher::touchMoved(int id, Vec2 pos)
{
    ActiveTouch* at = find(id);
    if (!at) return;
    at->touch->moveTo(pos);
    RefPtr<Touch> touch = at->touch;
    std::vector<Claim> claims = at->claims; // a callback may end the touch
    Event ev(Event::Type::TouchMoved);
    for (auto& c : claims)
        if (c.listener->isEnabled() && c.listener->onTouchMoved) c.listener->onTouchMoved(touch.get(), &ev);
}

void EventDispatcher::finishTouch(int id, Vec2 pos, bool cancelled)
{
    for (size_t i = 0; i < active_.size(); ++i) {
        if (active_[i].touch->getId() != id) continue;
        ActiveTouch at = std::move(active_[i]);
        active_.erase(active_.begin() + static_cast<long>(i));
        at.touch->moveTo(pos);
        Event ev(cancelled ? Event::Type::TouchCancelled : Event::Type::TouchEnded);
        for (auto& c : at.claims) {
            auto& fn = cancelled ? c.listener->onTouchCancelled : c.listener->onTouchEnded;
            if (fn) fn(at.touch.get(), &ev);
        }
        return;
    }
}

void EventDispatcher::touchEnded(int id, Vec2 pos)
{
    finishTouch(id, pos, false);
}

void EventDispatcher::touchCancelled(int id, Vec2 pos)
{
    finishTouch(id, pos, true);
}

void EventDispatcher::cancelAllTouches()
{
    while (!active_.empty()) {
        ActiveTouch& a = active_.back();
        finishTouch(a.touch->getId(), a.touch->getLocation(), true);
    }
}

void EventDispatcher::keyPressed(int keyCode)
{
    collect(Director::getInstance()->getRunningScene(), static_cast<int>(EventListener::Kind::Keyboard));
    auto list = std::move(scratch_);
    scratch_.clear();
    Event ev(Event::Type::KeyPressed);
    for (size_t i = list.size(); i-- > 0;) {
        auto* l = static_cast<EventListenerKeyboard*>(list[i].second.get());
        if (l->isEnabled() && l->onKeyPressed && list[i].first->isRunning()) l->onKeyPressed(keyCode, &ev);
    }
}

void EventDispatcher::keyReleased(int keyCode)
{
    collect(Director::getInstance()->getRunningScene(), static_cast<int>(EventListener::Kind::Keyboard));
    auto list = std::move(scratch_);
    scratch_.clear();
    Event ev(Event::Type::KeyReleased);
    for (size_t i = list.size(); i-- > 0;) {
        auto* l = static_cast<EventListenerKeyboard*>(list[i].second.get());
        if (l->isEnabled() && l->onKeyReleased && list[i].first->isRunning()) l->onKeyReleased(keyCode, &ev);
    }
}

} // namespace eng
