/*
 * Turns pointer and key input into listener callbacks on the running scene. touchBegan walks the
 * drawn nodes from the front and records a claim for each listener that accepts, touchMoved
 * reports to those claims, and finishTouch takes each claim away just before its last callback.
 * Callbacks may re-enter and change active_, so deliveries run over retained copies and look up
 * the live state again for each claim. Removing a claim before calling its listener is what keeps
 * a second end or cancel from reaching it.
 */
#include "engine/event/EventDispatcher.h"

#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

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

EventDispatcher::ActiveTouch* EventDispatcher::find(const Touch* touch)
{
    for (auto& a : active_)
        if (a.touch.get() == touch) return &a;
    return nullptr;
}

std::vector<EventDispatcher::Claim> EventDispatcher::takeClaimList()
{
    std::vector<Claim> list;
    if (!spareClaimLists_.empty()) {
        list = std::move(spareClaimLists_.back());
        spareClaimLists_.pop_back();
    }
    return list;
}

void EventDispatcher::retire(ActiveTouch& a)
{
    // Cleared first, so the pooled list keeps no node or listener alive. The entry is left without
    // its touch, so the caller must erase it from active_ straight away.
    a.claims.clear();
    spareClaimLists_.push_back(std::move(a.claims));
    spareTouch_ = std::move(a.touch);
}

EventDispatcher::ClaimCopy::ClaimCopy(EventDispatcher& d, const std::vector<Claim>& claims)
    : d_(d), list_(d.takeClaimList())
{
    // Copying retains each listener and node, and reuses the room the pooled list already has.
    list_.assign(claims.begin(), claims.end());
}

EventDispatcher::ClaimCopy::~ClaimCopy()
{
    list_.clear();
    d_.spareClaimLists_.push_back(std::move(list_));
}

bool EventDispatcher::takeClaim(const Touch* touch, const EventListener* listener)
{
    ActiveTouch* at = find(touch);
    if (!at) return false;
    for (size_t i = 0; i < at->claims.size(); ++i) {
        if (at->claims[i].listener.get() != listener) continue;
        // This drops the list's references, so the caller must hold its own to the listener it is
        // about to call.
        at->claims.erase(at->claims.begin() + static_cast<long>(i));
        return true;
    }
    return false;
}

void EventDispatcher::dropIfUnclaimed(const Touch* touch)
{
    for (size_t i = 0; i < active_.size(); ++i)
        if (active_[i].touch.get() == touch && active_[i].claims.empty()) {
            retire(active_[i]);
            active_.erase(active_.begin() + static_cast<long>(i));
            return;
        }
}

void EventDispatcher::collect(Node* root, int kind)
{
    // The result is left in scratch_, back-most node first, with nodes and listeners retained.
    // Without a running scene it stays empty.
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

namespace {
bool isAttached(const Node* node, const EventListener* listener)
{
    for (const auto& l : node->getEventListeners())
        if (l.get() == listener) return true;
    return false;
}
} // namespace

void EventDispatcher::touchBegan(int id, Vec2 pos)
{
    // The id is still down from an earlier touch. That one is cancelled first, so an id has one
    // entry in active_ and find(id) is unambiguous.
    if (find(id)) finishTouch(id, pos, true);
    Scene* scene = Director::getInstance()->getRunningScene();
    collect(scene, static_cast<int>(EventListener::Kind::TouchOneByOne));
    // The last ended touch's object, unless someone still holds it.
    RefPtr<Touch> touch =
        spareTouch_ && spareTouch_->getReferenceCount() == 1 ? std::move(spareTouch_) : makeRef<Touch>();
    touch->setTouchInfo(id, pos);
    // In the list while it is offered, so a removal in a callback cancels
    // the claims made so far.
    active_.push_back({touch, takeClaimList()});
    // Without this mark, a removal in a callback before the first claim would make
    // cancelClaimsWhere drop the touch, and a listener accepting it later would find no entry to
    // claim.
    offered_ = touch.get();
    Event ev(Event::Type::TouchBegan);
    // Moved out so that a callback which sends a key or another touch can refill scratch_ without
    // disturbing this loop.
    auto candidates = std::move(scratch_);
    scratch_.clear();
    // The test comes before the decrement: 3 candidates are visited as 2, 1, 0, and an empty list
    // is not entered.
    for (size_t i = candidates.size(); i-- > 0;) {
        Node* node = candidates[i].first.get();
        auto* l = static_cast<EventListenerTouchOneByOne*>(candidates[i].second.get());
        if (!l->isEnabled() || !l->onTouchBegan) continue;
        // The list was collected before any callback ran; an earlier one may since have taken this
        // node off the scene or detached its listener.
        if (!node->isRunning() || !isAttached(node, l)) continue;
        if (!l->onTouchBegan(touch.get(), &ev)) continue;
        // A target that left the scene in its own callback claims nothing.
        ActiveTouch* at = find(touch.get());
        // The lookup finds nothing when the callback ended this very touch, for example through
        // cancelAllTouches.
        if (!at || !node->isRunning() || !isAttached(node, l)) continue;
        at->claims.push_back({RefPtr<EventListenerTouchOneByOne>(l), candidates[i].first});
        // Swallowing counts only once the touch is claimed. If three listeners would accept and
        // the second swallows, the first two hold claims and the third is not asked.
        if (l->isSwallowTouches()) break;
    }
    candidates.clear();
    scratch_ = std::move(candidates); // keep the capacity
    offered_ = nullptr;
    // A touch nobody claimed leaves the list here, so its later moves and end find no entry and
    // return at once.
    dropIfUnclaimed(touch.get());
}

void EventDispatcher::touchMoved(int id, Vec2 pos)
{
    ActiveTouch* at = find(id);
    if (!at) return;
    at->touch->moveTo(pos);
    // Retained for the whole delivery. The pointer in at may dangle once a callback changes
    // active_, so it is not used after the claims are copied.
    RefPtr<Touch> touch = at->touch;
    ClaimCopy claims(*this, at->claims);
    Event ev(Event::Type::TouchMoved);
    for (auto& c : claims.list()) {
        // An earlier callback may have cancelled this claim.
        ActiveTouch* now = find(touch.get());
        // Stays false when the touch itself is gone and now is null, so the remaining copies are
        // skipped.
        bool held = false;
        for (size_t k = 0; now && k < now->claims.size() && !held; ++k)
            held = now->claims[k].listener == c.listener;
        if (held && c.listener->isEnabled() && c.listener->onTouchMoved) c.listener->onTouchMoved(touch.get(), &ev);
    }
}

void EventDispatcher::finishTouch(int id, Vec2 pos, bool cancelled)
{
    ActiveTouch* at = find(id);
    if (!at) return;
    at->touch->moveTo(pos);
    RefPtr<Touch> touch = at->touch;
    ClaimCopy claims(*this, at->claims);
    Event ev(cancelled ? Event::Type::TouchCancelled : Event::Type::TouchEnded);
    for (auto& c : claims.list()) {
        // Taken before the call, so a removal inside it delivers nothing more.
        if (!takeClaim(touch.get(), c.listener.get())) continue;
        // Unlike a move, this does not ask isEnabled: a listener switched off while the pointer is
        // down still learns that the touch is over.
        auto& fn = cancelled ? c.listener->onTouchCancelled : c.listener->onTouchEnded;
        if (fn) fn(touch.get(), &ev);
    }
    // A removal inside a callback may already have dropped the emptied touch; then this finds
    // nothing to do.
    dropIfUnclaimed(touch.get());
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
    // Starts again from the back each round, because a cancel callback may end other touches or
    // begin new ones; those are cancelled too.
    while (!active_.empty()) {
        ActiveTouch& a = active_.back();
        // Nobody to notify, as with a touch that is still being offered and has no claim yet.
        if (a.claims.empty()) {
            retire(a);
            active_.pop_back();
            continue;
        }
        finishTouch(a.touch->getId(), a.touch->getLocation(), true);
    }
}

void EventDispatcher::cancelClaimsWhere(const std::function<bool(const Claim&)>& match)
{
    // One claim at a time: each cancel callback may change every list.
    for (bool found = true; found;) {
        found = false;
        for (size_t t = 0; t < active_.size() && !found; ++t) {
            for (size_t k = 0; k < active_[t].claims.size(); ++k) {
                if (!match(active_[t].claims[k])) continue;
                // These copies keep the listener, node and touch alive after the erase. Erasing
                // before the callback stops a nested removal from matching the same claim and
                // cancelling it twice.
                Claim claim = active_[t].claims[k];
                RefPtr<Touch> touch = active_[t].touch;
                active_[t].claims.erase(active_[t].claims.begin() + static_cast<long>(k));
                Event ev(Event::Type::TouchCancelled);
                if (claim.listener->onTouchCancelled) claim.listener->onTouchCancelled(touch.get(), &ev);
                // Ends both scans, since their indexes may be stale after the callback. The search
                // restarts at the first touch and stops after a full pass without a match.
                found = true;
                break;
            }
        }
    }
    // Touches left without claims end here; the one being offered stays
    // until its began is done.
    for (size_t i = active_.size(); i-- > 0;)
        if (active_[i].claims.empty() && active_[i].touch != offered_) {
            // Going from the back, an erase shifts only entries that were already visited.
            retire(active_[i]);
            active_.erase(active_.begin() + static_cast<long>(i));
        }
}

void EventDispatcher::nodeExited(Node* node)
{
    if (active_.empty()) return;
    cancelClaimsWhere([node](const Claim& c) { return c.node.get() == node; });
}

void EventDispatcher::listenerRemoved(EventListener* listener)
{
    if (active_.empty()) return;
    cancelClaimsWhere([listener](const Claim& c) { return c.listener.get() == listener; });
}

// Keys make no claims and cannot be swallowed: enabled listeners on running nodes are called from
// the front-most node to the back.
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
    list.clear();
    scratch_ = std::move(list); // keep the capacity
}

// Listeners are collected anew for the release, so one attached while the key was down gets the
// release without having seen the press.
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
    list.clear();
    scratch_ = std::move(list); // keep the capacity
}

} // namespace eng
