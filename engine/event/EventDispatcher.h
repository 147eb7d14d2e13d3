#pragma once
// Delivers touches and keys to the listeners of the running scene. A touch
// that begins is offered to listeners from the top-most drawn node down;
// the listeners that claim it get its moves and its end.
//
// A claim lasts while its node is in the running scene and its listener is
// attached: a node that leaves the scene (or a listener that is removed)
// while a pointer is down gets that pointer cancelled at once, exactly once,
// and no further events for it. So a popup that closes from a second
// finger's callback is never called again through the first finger. Every
// node and listener being dispatched to is retained for the whole call, so a
// callback may remove its own node.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

#include <functional>
#include <vector>

namespace eng {

class Node;

class EventDispatcher {
  public:
    // Attaches the listener to the node (removed when the node is cleaned up).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener, Node* node);

    void touchBegan(int id, Vec2 designPos);
    void touchMoved(int id, Vec2 designPos);
    void touchEnded(int id, Vec2 designPos);
    void touchCancelled(int id, Vec2 designPos);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);
    // Cancels every active touch (scene replaced, app sent to background).
    void cancelAllTouches();

    // The node leaves the running scene: its claims are cancelled.
    void nodeExited(Node* node);
    // The listener is detached: its claims are cancelled.
    void listenerRemoved(EventListener* listener);

    bool hasActiveTouch() const { return !active_.empty(); }

  private:
    struct Claim {
        RefPtr<EventListenerTouchOneByOne> listener;
        RefPtr<Node> node;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<Claim> claims;
    };
    // A copy of a touch's claims for one delivery (it keeps every target
    // alive through the callbacks). Claim lists keep their room for the
    // next touch or delivery, so a move allocates nothing; deliveries may
    // nest (a callback can end every touch), and each takes a list of its own.
    class ClaimCopy {
      public:
        ClaimCopy(EventDispatcher& d, const std::vector<Claim>& claims);
        ~ClaimCopy();
        ClaimCopy(const ClaimCopy&) = delete;
        ClaimCopy& operator=(const ClaimCopy&) = delete;
        const std::vector<Claim>& list() const { return list_; }

      private:
        EventDispatcher& d_;
        std::vector<Claim> list_;
    };
    std::vector<Claim> takeClaimList();
    // An ended touch gives back its claim list and its Touch for the next
    // touch to take (the Touch only if nobody else holds it by then).
    void retire(ActiveTouch& a);
    // Callbacks may add, end or cancel touches: across a callback a touch is
    // found again by its Touch object, never by a kept pointer or index.
    ActiveTouch* find(int id);
    ActiveTouch* find(const Touch* touch);
    // Removes the listener's claim on the touch; false when it had none.
    bool takeClaim(const Touch* touch, const EventListener* listener);
    void dropIfUnclaimed(const Touch* touch);
    void finishTouch(int id, Vec2 pos, bool cancelled);
    void cancelClaimsWhere(const std::function<bool(const Claim&)>& match);
    void collect(Node* root, int kind);

    std::vector<ActiveTouch> active_;
    const Touch* offered_ = nullptr; // the touch whose began is running
    std::vector<std::pair<RefPtr<Node>, RefPtr<EventListener>>> scratch_;
    std::vector<std::vector<Claim>> spareClaimLists_;
    RefPtr<Touch> spareTouch_;
};

} // namespace eng
