#pragma once
// Base of everything that runs over time on a node: interval actions,
// instant actions and timelines. The ActionManager steps them once per frame
// while their target is running; cleaning the target up stops them.
#include "engine/base/Ref.h"

#include <cstdint>

namespace eng {

class ActionManager;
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
    // Sleeping: an action with nothing to do for a number of steps hands them
    // to its manager, which leaves it out of its walk until they have passed
    // (while the frame step stays the same) and works out what they did when
    // next used. sleepFor returns the steps handed over (none outside a
    // manager); stepsLeftAsleep how many of them have not passed yet; wake
    // puts the action back in the walk from the next step on.
    int sleepFor(int steps);
    int stepsLeftAsleep() const;
    void wake();
    // Ends a sleep at once, counting the steps passed so far: the manager
    // calls it when the target stops running, as steps then no longer pass.
    virtual void endSleep() {}

    Node* target_ = nullptr;
    int tag_ = kInvalidTag;

  private:
    ActionManager* manager_ = nullptr; // the manager running it, while it does
    uint32_t slot_ = 0;                // its entry there

    friend class ActionManager;
};

} // namespace eng
