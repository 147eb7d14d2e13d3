#pragma once
// Base of everything that runs over time on a node: interval actions,
// instant actions and timelines. The ActionManager steps them once per frame
// while their target is running; cleaning the target up stops them.
#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Called when the action is run on a node.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds (1/60 per frame).
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called once when the action ends or is removed.
    virtual void stop() { target_ = nullptr; }
    // Timelines run after all other actions in a frame, and never finish on
    // their own (isDone is false).
    virtual bool isTimeline() const { return false; }
    // Brings the target up to date with values the action held back because
    // nobody saw them (see ActionTimeline::setValuesApplied).
    virtual void settle() {}

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

  protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
    // Steps the action asked to sit out: while positive (and the frame step
    // stays the same), the manager counts it down instead of calling step.
    // An action that sets it works out what those steps did when next used.
    int idleSteps_ = 0;

    friend class ActionManager;
};

} // namespace eng
