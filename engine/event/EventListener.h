#pragma once
// Listeners attached to a node (scene-graph priority: the node drawn on top
// is asked first). A one-by-one touch listener claims a touch by returning
// true from onTouchBegan and then receives its moves and its end; a
// swallowing listener that claims a touch hides it from the nodes below.
#include "engine/base/Ref.h"

#include <functional>

namespace eng {

class Touch;
class Event;

class EventListener : public Ref {
  public:
    enum class Kind { TouchOneByOne, Keyboard };
    explicit EventListener(Kind k) : kind_(k) {}
    Kind getKind() const { return kind_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

  private:
    Kind kind_;
    bool enabled_ = true;
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    static RefPtr<EventListenerTouchOneByOne> create() { return RefPtr(new EventListenerTouchOneByOne()); }
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

  private:
    bool swallow_ = false;
};

// Key codes follow the engine's table; the only one the game uses is back.
enum KeyCode { KEY_BACK = 6 };

class EventListenerKeyboard : public EventListener {
  public:
    static RefPtr<EventListenerKeyboard> create() { return RefPtr(new EventListenerKeyboard()); }
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}

    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
};

} // namespace eng
