#pragma once
// Interval actions: actions with a duration that map elapsed time onto
// update(t), t in 0 … 1. A step adds dt first, so an action of d seconds
// finishes on step ceil(d * 60) at 60 fps (a 0.5 s action on step 30; a
// duration of 0 on the first step). Elapsed time within kTimeEpsilon of the
// duration counts as the end, so float sums of 1/60 land on the frame.
//
// An action instance runs on one node at a time: create a new one per run.
// The composites (Sequence, Spawn, Repeat) and the eases drive their inner
// actions through startWithTarget / update / stop.
#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace eng {

class ActionInterval : public Action {
  public:
    // Time slack (seconds) that absorbs float error in summed frame steps.
    static constexpr float kTimeEpsilon = 1e-4f;

    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // Applies progress t (0 … 1) to the target.
    virtual void update(float t) = 0;

  protected:
    explicit ActionInterval(float duration) : duration_(duration < 0 ? 0 : duration) {}
    float duration_;
    float elapsed_ = 0;
    bool done_ = false;
};

class MoveTo : public ActionInterval {
  public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    // Where the next run ends (for a move built ahead of its target).
    void setEndPosition(const Vec2& position) { end_ = position; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float d, Vec2 p) : ActionInterval(d), end_(p) {}
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
  public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Rotates to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
  public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateTo(float d, float deg) : ActionInterval(d), end_(deg) {}
    float start_ = 0, end_, diff_ = 0;
};

class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    uint8_t start_ = 255, end_;
};

class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float duration);
    void update(float) override {}

  protected:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

} // namespace eng
