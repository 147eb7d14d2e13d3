#pragma once
// Instant actions: interval actions of duration 0 that act once per run
// (on their first update, whatever t is). A callback may remove its own node
// or start new actions: the action manager and the composites keep the
// action and the node alive through the call and notice when it stopped.
#include "engine/action/ActionInterval.h"

#include <functional>

namespace eng {

class ActionInstant : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(float t) final;

  protected:
    ActionInstant() : ActionInterval(0) {}
    // The one-off effect, called with a non-null target.
    virtual void perform() = 0;

  private:
    bool fired_ = false;
};

class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> fn);

  protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void perform() override;
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);

  protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void perform() override;
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
  public:
    static RefPtr<Show> create() { return RefPtr<Show>(new Show()); }

  protected:
    void perform() override;
};

class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create() { return RefPtr<Hide>(new Hide()); }

  protected:
    void perform() override;
};

// Removes the target from its parent with cleanup (which stops this action
// and every other action of the target).
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create() { return RefPtr<RemoveSelf>(new RemoveSelf()); }

  protected:
    void perform() override;
};

} // namespace eng
