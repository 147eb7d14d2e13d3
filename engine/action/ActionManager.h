#pragma once
// Runs actions: each frame steps the plain actions, then the timelines, in
// the order they were started. The two kinds live in lists of their own, so
// each phase walks only its own entries. Removal during a step is deferred.
// A timeline that sleeps (Action::sleepFor) is passed over by a look at its
// entry alone until the step it is due.
#include "engine/action/Action.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    void update(float dt);
    void clear();
    size_t size() const { return actions_.size() + timelines_.size(); }
    // Room for `extra` more actions of each kind, so starting them later
    // allocates nothing.
    void reserve(size_t extra);
    // Settles every running action: the tree then reads as if every value
    // had been written (before dumps and scripted lookups).
    void settleAll();
    // Called when `target` stops running: its sleeping timelines count the
    // steps passed so far, as no more pass until it runs again.
    void targetStopped(const Node* target);

  private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        uint64_t order = 0; // when it was started: lookups across both lists keep that order
        // Asleep until the walk whose quietSteps_ reaches it (0: awake).
        uint64_t wakeAt = 0;
        bool alive = false;
    };
    using List = std::vector<Entry>;
    void finish(Entry& e);
    void stepActions(float dt, size_t count);
    void stepTimelines(float dt, size_t count, bool sameDt);
    // The first live entry of `target` (with `tag`, unless any tag will do)
    // in the order the actions were started; null when there is none.
    Entry* firstOf(const Node* target, int tag, bool anyTag);
    // Finishes every live entry (of `target`, or all when null) in the order
    // they were started, as stop() may be seen.
    void finishInStartOrder(const Node* target);
    void compact(List& list);
    void compactAll();
    // For Action's sleeping (see there).
    int sleep(uint32_t slot, int steps);
    int stepsLeftAsleep(uint32_t slot) const;
    void wake(uint32_t slot) { timelines_[slot].wakeAt = 0; }
    friend class Action;

    List actions_, timelines_;
    uint64_t started_ = 0;
    float lastDt_ = 0; // sleeping steps pass only while dt stays the same
    // Timeline walks with the same dt as the one before: a sleeper's steps.
    uint64_t quietSteps_ = 0;
    size_t walkIndex_ = 0;      // the timeline being stepped …
    bool walkingQuiet_ = false; // … in such a walk
    bool updating_ = false;
    bool dirty_ = false;
};

} // namespace eng
