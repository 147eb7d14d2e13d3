#pragma once
// Composite actions: Sequence (one after another), Spawn (together), Repeat
// (n times) and RepeatForever. They step their inner actions through
// update(t), so the inner ones see the same frame boundaries as when run
// alone: Sequence(DelayTime(0.5), CallFunc) calls on step 30, and a
// sequence of instant actions runs them all on its first step.
#include "engine/action/ActionInterval.h"

#include <utility>
#include <vector>

namespace eng {

using ActionList = std::vector<RefPtr<ActionInterval>>;

class Sequence : public ActionInterval {
  public:
    // Null entries are skipped. Sequence::create(a, b, c) or create(list).
    static RefPtr<Sequence> create(ActionList actions);
    template <class... A> static RefPtr<Sequence> create(A... actions)
    {
        return create(ActionList{RefPtr<ActionInterval>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    explicit Sequence(ActionList actions);
    ActionList actions_;
    std::vector<float> ends_; // end time of each action within the sequence
    size_t current_ = 0;
    bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
  public:
    static RefPtr<Spawn> create(ActionList actions);
    template <class... A> static RefPtr<Spawn> create(A... actions)
    {
        return create(ActionList{RefPtr<ActionInterval>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    explicit Spawn(ActionList actions);
    ActionList actions_;
    std::vector<char> finished_;
};

class Repeat : public ActionInterval {
  public:
    static RefPtr<Repeat> create(ActionInterval* action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    Repeat(ActionInterval* a, unsigned times);
    RefPtr<ActionInterval> inner_;
    unsigned times_, finished_ = 0;
};

// Restarts its inner action every time it ends; never done.
class RepeatForever : public Action {
  public:
    static RefPtr<RepeatForever> create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

  protected:
    explicit RepeatForever(ActionInterval* a) : inner_(a) {}
    RefPtr<ActionInterval> inner_;
};

} // namespace eng
