/*
 * Defines the easing curves and the wrapper that applies one to an inner interval action.
 * ActionEase takes on the inner action's duration, forwards start and stop, and passes curve_(t)
 * on in place of t. The concrete eases come from a macro and differ only in the curve they hand to
 * the constructor.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

namespace eng {

namespace ease {
float sineIn(float t)
{
    // The ends are returned as constants, so they don't depend on float rounding of kPi.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return 1.0f - std::cos(t * kPi / 2);
}
float sineOut(float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::sin(t * kPi / 2);
}
float sineInOut(float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}
// Parabola pieces that meet at height 1; each later one is shifted to its own low point, such as
// 0.75 at t = 1.5 / 2.75.
float bounceOut(float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
} // namespace ease

ActionEase::ActionEase(ActionInterval* inner, Curve curve)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner), curve_(curve)
{
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::update(float t)
{
    if (inner_) inner_->update(curve_(t));
}

void ActionEase::stop()
{
    // An inner action without a target never started or has already stopped, so it gets no further
    // stop().
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

#define ENG_DEFINE_EASE(Name, curve)                                                                                   \
    RefPtr<Name> Name::create(ActionInterval* inner)                                                                   \
    {                                                                                                                  \
        return RefPtr<Name>(new Name(inner));                                                                          \
    }                                                                                                                  \
    Name::Name(ActionInterval* inner) : ActionEase(inner, curve) {}
ENG_DEFINE_EASE(EaseSineIn, ease::sineIn)
ENG_DEFINE_EASE(EaseSineOut, ease::sineOut)
ENG_DEFINE_EASE(EaseSineInOut, ease::sineInOut)
ENG_DEFINE_EASE(EaseBounceOut, ease::bounceOut)
#undef ENG_DEFINE_EASE

} // namespace eng
