#pragma once
// Per-node update scheduling. Updates run in scheduling order; a node
// scheduled during a pass starts on the next frame; unscheduling during a
// pass is safe (the slot is emptied and compacted after the pass). The
// Director keeps two lists: update(dt) runs before the frame's actions,
// updateAfterActions(dt) after them (for what follows a moving node).
#include <cstddef>
#include <vector>

namespace eng {

class Node;

class Scheduler {
  public:
    enum class Pass { BeforeActions, AfterActions };
    explicit Scheduler(Pass pass = Pass::BeforeActions) : pass_(pass) {}
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    // Calls the pass's update on every scheduled, running node.
    void update(float dt);
    void clear();
    size_t size() const { return entries_.size(); }
    // Room for `extra` more nodes, so scheduling them later allocates nothing.
    void reserve(size_t extra) { entries_.reserve(entries_.size() + extra); }

  private:
    void compact();
    int& slotOf(Node* node) const;
    Pass pass_;
    std::vector<Node*> entries_; // null = unscheduled during a pass
    bool updating_ = false;
    bool dirty_ = false;
};

} // namespace eng
