#pragma once
// Delivers touches and keys to the listeners of the running scene. A touch
// that begins is offered to listeners from the top-most drawn node down;
// the listeners that claim it get its moves and its end even if their node
// is removed meanwhile (they are retained until the touch ends).
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"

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
    ActiveTouch* find(int id);
    void finishTouch(int id, Vec2 pos, bool cancelled);
    void collect(Node* root, int kind);

    std::vector<ActiveTouch> active_;
    std::vector<std::pair<RefPtr<Node>, RefPtr<EventListener>>> scratch_;
};

} // namespace eng
