#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace eng {

void ActionManager::addAction(Action* action, Node* target)
{
    if (!action || !target) return;
    RefPtr<Action> keep(action);
    List& list = action->isTimeline() ? timelines_ : actions_;
    list.push_back({keep, target, ++started_, 0, true});
    if (action->isTimeline()) {
        action->manager_ = this;
        action->slot_ = static_cast<uint32_t>(list.size() - 1);
    }
    ++target->actionCount_;
    action->startWithTarget(target);
}

void ActionManager::reserve(size_t extra)
{
    actions_.reserve(actions_.size() + extra);
    timelines_.reserve(timelines_.size() + extra);
}

void ActionManager::finish(Entry& e)
{
    if (!e.alive) return;
    e.alive = false;
    dirty_ = true;
    if (e.target) --e.target->actionCount_;
    RefPtr<Action> keep = e.action;
    keep->stop();
    if (keep->manager_ == this && keep->isTimeline() && &timelines_[keep->slot_] == &e) keep->manager_ = nullptr;
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    for (auto& e : action->isTimeline() ? timelines_ : actions_)
        if (e.alive && e.action.get() == action) finish(e);
    if (!updating_) compactAll();
}

ActionManager::Entry* ActionManager::firstOf(const Node* target, int tag, bool anyTag)
{
    auto first = [&](List& list) -> Entry* {
        for (auto& e : list)
            if (e.alive && e.target == target && (anyTag || e.action->getTag() == tag)) return &e;
        return nullptr;
    };
    Entry* a = first(actions_);
    Entry* t = first(timelines_);
    if (!a || !t) return a ? a : t;
    return a->order < t->order ? a : t;
}

void ActionManager::finishInStartOrder(const Node* target)
{
    // Merges the two lists by start order; indices, as a stop() may start
    // another action.
    size_t a = 0, t = 0;
    auto skip = [target](const List& list, size_t& i) {
        while (i < list.size() && (!list[i].alive || (target && list[i].target != target)))
            ++i;
    };
    for (;;) {
        skip(actions_, a);
        skip(timelines_, t);
        const bool haveA = a < actions_.size(), haveT = t < timelines_.size();
        if (!haveA && !haveT) return;
        if (haveA && (!haveT || actions_[a].order < timelines_[t].order))
            finish(actions_[a++]);
        else
            finish(timelines_[t++]);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target) return;
    finishInStartOrder(target);
    if (!updating_) compactAll();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (Entry* e = firstOf(target, tag, false)) finish(*e);
    if (!updating_) compactAll();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    Entry* e = const_cast<ActionManager*>(this)->firstOf(target, tag, false);
    return e ? e->action.get() : nullptr;
}

void ActionManager::stepActions(float dt, size_t count)
{
    // Index access, bounds read each time: a step may start new actions
    // (push_back reallocates) or clear the manager.
    for (size_t i = 0; i < count && i < actions_.size(); ++i) {
        if (!actions_[i].alive) continue;
        Node* target = actions_[i].target;
        if (!target->isRunning()) continue;
        // A step may run a callback that removes its node or the action.
        RefPtr<Node> keepTarget(target);
        RefPtr<Action> keep = actions_[i].action;
        keep->step(dt);
        if (i < actions_.size() && actions_[i].alive && keep->isDone()) finish(actions_[i]);
    }
}

void ActionManager::stepTimelines(float dt, size_t count, bool sameDt)
{
    if (sameDt) ++quietSteps_;
    walkingQuiet_ = sameDt;
    size_t n = std::min(count, timelines_.size());
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = timelines_[i];
        // Asleep: passed over without touching the timeline or its node.
        if (sameDt && e.wakeAt > quietSteps_) continue;
        if (!e.alive || !e.target->isRunning()) continue;
        walkIndex_ = i;
        // No references taken here: a timeline keeps itself and its node
        // alive while it runs a callback, and a step without one touches
        // nothing that could go away. Timelines never finish on their own.
        e.action->step(dt);
        n = std::min(n, timelines_.size()); // a callback may clear the manager
    }
    walkingQuiet_ = false;
}

int ActionManager::sleep(uint32_t slot, int steps)
{
    if (steps <= 0 || slot >= timelines_.size()) return 0;
    // Passed over by the next `steps` quiet walks, stepped on the one after.
    timelines_[slot].wakeAt = quietSteps_ + static_cast<uint64_t>(steps) + 1;
    return steps;
}

int ActionManager::stepsLeftAsleep(uint32_t slot) const
{
    if (slot >= timelines_.size() || timelines_[slot].wakeAt == 0) return 0;
    // In the middle of a quiet walk, the timelines still ahead of it have
    // not had this walk's step yet.
    uint64_t passed = quietSteps_;
    if (walkingQuiet_ && slot > walkIndex_) --passed;
    const uint64_t lastAsleep = timelines_[slot].wakeAt - 1;
    return lastAsleep > passed ? static_cast<int>(lastAsleep - passed) : 0;
}

void ActionManager::targetStopped(const Node* target)
{
    for (size_t i = 0; i < timelines_.size(); ++i) {
        Entry& e = timelines_[i];
        if (e.alive && e.wakeAt != 0 && e.target == target) e.action->endSleep();
    }
}

void ActionManager::settleAll()
{
    // Plain actions hold nothing back; timelines in the order they started.
    for (size_t i = 0; i < timelines_.size(); ++i)
        if (timelines_[i].alive) timelines_[i].action->settle();
}

void ActionManager::update(float dt)
{
    updating_ = true;
    const size_t actions = actions_.size(), timelines = timelines_.size();
    const bool sameDt = dt == lastDt_;
    lastDt_ = dt;
    stepActions(dt, actions);
    stepTimelines(dt, timelines, sameDt);
    updating_ = false;
    if (dirty_) compactAll();
}

void ActionManager::compact(List& list)
{
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r].alive) continue;
        if (w != r) {
            list[w] = std::move(list[r]);
            Action* a = list[w].action.get();
            if (a->manager_ == this && a->slot_ == r) a->slot_ = static_cast<uint32_t>(w);
        }
        ++w;
    }
    list.resize(w);
}

void ActionManager::compactAll()
{
    compact(actions_);
    compact(timelines_);
    dirty_ = false;
}

void ActionManager::clear()
{
    finishInStartOrder(nullptr);
    actions_.clear();
    timelines_.clear();
    dirty_ = false;
}

// --- Action's sleeping ---------------------------------------------------------

int Action::sleepFor(int steps)
{
    return manager_ ? manager_->sleep(slot_, steps) : 0;
}

int Action::stepsLeftAsleep() const
{
    return manager_ ? manager_->stepsLeftAsleep(slot_) : 0;
}

void Action::wake()
{
    if (manager_) manager_->wake(slot_);
}

} // namespace eng
