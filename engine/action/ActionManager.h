#pragma once
// Runs actions: each frame steps the plain actions, then the timelines, in
// the order they were started. Removal during a step is deferred.
#include "engine/action/Action.h"
#include "engine/base/Ref.h"

#include <cstddef>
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
    size_t size() const { return entries_.size(); }
    // Room for `extra` more actions, so starting them later allocates nothing.
    void reserve(size_t extra) { entries_.reserve(entries_.size() + extra); }
    // Settles every running action: the tree then reads as if every value
    // had been written (before dumps and scripted lookups).
    void settleAll();

  private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        bool alive = false;
        bool timeline = false; // cached isTimeline(): the phase loops skip without touching the action
    };
    void finish(Entry& e);
    void stepPhase(float dt, bool timelines, size_t count);
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
    bool dirty_ = false;
};

} // namespace eng
