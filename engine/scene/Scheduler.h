#pragma once
// Per-node update scheduling. Updates run in scheduling order; a node
// scheduled during a pass starts on the next frame; unscheduling during a
// pass is safe (the slot is emptied and compacted after the pass).
#include <cstddef>
#include <vector>

namespace eng {

class Node;

class Scheduler {
  public:
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    // Calls update(dt) on every scheduled, running node.
    void update(float dt);
    void clear();
    size_t size() const { return entries_.size(); }
    // Room for `extra` more nodes, so scheduling them later allocates nothing.
    void reserve(size_t extra) { entries_.reserve(entries_.size() + extra); }

  private:
    void compact();
    std::vector<Node*> entries_; // null = unscheduled during a pass
    bool updating_ = false;
    bool dirty_ = false;
};

} // namespace eng
