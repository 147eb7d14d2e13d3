#pragma once
// Easing wrappers: run an interval action with its progress remapped by a
// curve. Every curve is exactly 0 at 0 and exactly 1 at 1.
#include "engine/action/ActionInterval.h"

namespace eng {

// The curves, usable on their own (t clamped to 0 … 1).
namespace ease {
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float bounceOut(float t);
} // namespace ease

class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    using Curve = float (*)(float);
    ActionEase(ActionInterval* inner, Curve curve);
    RefPtr<ActionInterval> inner_;
    Curve curve_;
};

#define ENG_DECLARE_EASE(Name)                                                                                         \
    class Name : public ActionEase {                                                                                   \
      public:                                                                                                          \
        static RefPtr<Name> create(ActionInterval* inner);                                                             \
                                                                                                                       \
      protected:                                                                                                       \
        explicit Name(ActionInterval* inner);                                                                          \
    };
ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseBounceOut)
#undef ENG_DECLARE_EASE

} // namespace eng
