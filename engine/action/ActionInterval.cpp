/*
 * Turns summed frame time into progress and applies it to a property of the node. For an action
 * run on its own, step adds dt and calls update with the fraction done; a composite or ease calls
 * update directly. The property actions record the current value in startWithTarget, so a run
 * begins from what the node holds at that moment.
 */
#include "engine/action/ActionInterval.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt)
{
    if (done_) return;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // Pinning elapsed time to the duration makes the last update get exactly 1.
        elapsed_ = duration_;
        done_ = true;
    }
    update(duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f);
}

// --- MoveTo / MoveBy ------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float d, const Vec2& p)
{
    return RefPtr<MoveTo>(new MoveTo(d, p));
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t)
{
    // The end point is set as given, since start plus difference can be off by a rounding error.
    if (target_) target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

RefPtr<MoveBy> MoveBy::create(float d, const Vec2& delta)
{
    return RefPtr<MoveBy>(new MoveBy(d, delta));
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveBy::update(float t)
{
    // Worked out from the recorded start, so errors don't add up over the steps, but position
    // changes made elsewhere during the run are overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

// --- ScaleTo ----------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float d, float s)
{
    return RefPtr<ScaleTo>(new ScaleTo(d, s, s));
}
RefPtr<ScaleTo> ScaleTo::create(float d, float sx, float sy)
{
    return RefPtr<ScaleTo>(new ScaleTo(d, sx, sy));
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t)
{
    if (!target_) return;
    if (t >= 1)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

// --- RotateTo ---------------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float d, float deg)
{
    return RefPtr<RotateTo>(new RotateTo(d, deg));
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) return;
    start_ = std::fmod(target->getRotation(), 360.0f);
    // The result lies between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20, and the node ends at 370, the same angle as 10.
    diff_ = std::fmod(end_ - start_, 360.0f);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t)
{
    if (target_) target_->setRotation(start_ + diff_ * t);
}

// --- FadeTo / DelayTime -----------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float d, uint8_t o)
{
    return RefPtr<FadeTo>(new FadeTo(d, o));
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (!target_) return;
    float v = start_ + (static_cast<float>(end_) - start_) * t;
    // Rounded and clamped before narrowing to a byte: 255 to 0 at t = 0.5 is 127.5, set as 128.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

RefPtr<DelayTime> DelayTime::create(float d)
{
    return RefPtr<DelayTime>(new DelayTime(d));
}

} // namespace eng
