/*
 * Keeps nodes in one list and updates the running ones. A scheduled node stores its own index, in
 * a field picked by the pass, so removal needs no search. Removal during a pass leaves a gap that
 * compact() closes afterwards.
 */
#include "engine/scene/Scheduler.h"

#include "engine/scene/Node.h"

namespace eng {

int& Scheduler::slotOf(Node* node) const
{
    return pass_ == Pass::BeforeActions ? node->updateSlot_ : node->afterActionsSlot_;
}

void Scheduler::scheduleUpdate(Node* node)
{
    if (!node || slotOf(node) >= 0) return;
    slotOf(node) = static_cast<int>(entries_.size());
    entries_.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node)
{
    if (!node || slotOf(node) < 0) return;
    entries_[static_cast<size_t>(slotOf(node))] = nullptr;
    slotOf(node) = -1;
    dirty_ = true;
    if (!updating_) compact();
}

void Scheduler::update(float dt)
{
    updating_ = true;
    // Taken before the loop and used with indexes, as an update may append entries and reallocate
    // the vector.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Node* node = entries_[i];
        if (!node || !node->isRunning()) continue;
        RefPtr<Node> keep(node); // the update may remove the node from its parent
        if (pass_ == Pass::BeforeActions)
            node->update(dt);
        else
            node->updateAfterActions(dt);
    }
    updating_ = false;
    if (dirty_) compact();
}

void Scheduler::compact()
{
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r) {
        if (!entries_[r]) continue;
        entries_[w] = entries_[r];
        // Without this, unscheduleUpdate() would empty another node's slot: in [A, null, C], C
        // moves from 2 to 1.
        slotOf(entries_[w]) = static_cast<int>(w);
        ++w;
    }
    entries_.resize(w);
    dirty_ = false;
}

void Scheduler::clear()
{
    for (Node* n : entries_)
        if (n) slotOf(n) = -1;
    entries_.clear();
    dirty_ = false;
}

} // namespace eng
