#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

void ActionManager::addAction(Action* action, Node* target)
{
    if (!action || !target) return;
    RefPtr<Action> keep(action);
    entries_.push_back({keep, target, true, action->isTimeline()});
    ++target->actionCount_;
    action->startWithTarget(target);
}

void ActionManager::finish(Entry& e)
{
    if (!e.alive) return;
    e.alive = false;
    dirty_ = true;
    if (e.target) --e.target->actionCount_;
    RefPtr<Action> keep = e.action;
    keep->stop();
}

void ActionManager::removeAction(Action* action)
{
    for (auto& e : entries_)
        if (e.alive && e.action.get() == action) finish(e);
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    for (auto& e : entries_)
        if (e.alive && e.target == target) finish(e);
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    for (auto& e : entries_) {
        if (e.alive && e.target == target && e.action->getTag() == tag) {
            finish(e);
            break;
        }
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    for (auto& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

void ActionManager::stepPhase(float dt, bool timelines, size_t count)
{
    // The actions and targets are scattered over the heap: asking for the
    // ones a few entries ahead hides most of the wait for memory.
    constexpr size_t kAhead = 6;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const Entry& ahead = entries_[i + kAhead];
            if (ahead.alive && ahead.timeline == timelines) {
                __builtin_prefetch(ahead.target); // its reference count
                __builtin_prefetch(&ahead.target->running_);
                const char* a = reinterpret_cast<const char*>(ahead.action.get());
                // A timeline keeps its per-step state in its first lines.
                for (int line = 0; line < 4; ++line)
                    __builtin_prefetch(a + 64 * line);
            }
        }
        // Index access: a step may start new actions (push_back reallocates).
        if (!entries_[i].alive || entries_[i].timeline != timelines) continue;
        Node* target = entries_[i].target;
        if (!target->isRunning()) continue;
        RefPtr<Node> keepTarget(target);
        RefPtr<Action> keep = entries_[i].action;
        keep->step(dt);
        // Timelines never finish on their own: no need to ask.
        if (!timelines && entries_[i].alive && keep->isDone()) finish(entries_[i]);
    }
}

void ActionManager::settleAll()
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].alive) entries_[i].action->settle();
}

void ActionManager::update(float dt)
{
    updating_ = true;
    size_t n = entries_.size();
    stepPhase(dt, false, n);
    stepPhase(dt, true, n);
    updating_ = false;
    if (dirty_) compact();
}

void ActionManager::compact()
{
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r) {
        if (!entries_[r].alive) continue;
        if (w != r) entries_[w] = std::move(entries_[r]);
        ++w;
    }
    entries_.resize(w);
    dirty_ = false;
}

void ActionManager::clear()
{
    for (auto& e : entries_)
        finish(e);
    entries_.clear();
    dirty_ = false;
}

} // namespace eng
