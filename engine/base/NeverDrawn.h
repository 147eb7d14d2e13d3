#pragma once
// NeverDrawn: the switch for a process whose frames nobody will ever see
// (the balance simulator plays its sessions headless and reads only the
// game's state). On, the engine leaves out work whose only reader is
// drawing:
//  - a timeline whose animated nodes take no touches and hold nothing that
//    does (no listener on them or below when it is bound) writes no values,
//    as for art off screen: clock, events and callbacks run as always;
//  - particles count down their lives, so they die and their system leaves
//    on the same frame, but neither move nor change colour, size or spin.
// Off by default; a process that draws or takes a screenshot never turns it
// on, since what was left out is not made up for.
namespace eng {

class NeverDrawn {
  public:
    static void setOn(bool on) { on_ = on; }
    static bool isOn() { return on_; }

  private:
    static inline bool on_ = false;
};

} // namespace eng
