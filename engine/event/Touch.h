#pragma once
// One finger (or the mouse). Locations are in design coordinates, y up,
// origin at the bottom left of the design screen.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Touch : public Ref {
  public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(int id, Vec2 location)
    {
        id_ = id;
        previous_ = location;
        start_ = location;
        location_ = location;
    }
    void moveTo(Vec2 location)
    {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// What a listener receives beside the touch; carries the phase.
class Event {
  public:
    enum class Type { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }

  private:
    Type type_;
};

} // namespace eng
