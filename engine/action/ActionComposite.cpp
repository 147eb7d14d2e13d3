/*
 * Runs inner actions as parts of one outer action. Sequence, Spawn and Repeat turn their progress
 * t back into seconds and give each inner action its own progress through update, with
 * startWithTarget before and stop after; RepeatForever passes dt to its inner action's step
 * instead. An inner update may run a callback that stops the composite and so clears target_,
 * which is why the loops look at target_ again after that call.
 */
#include "engine/action/ActionComposite.h"

#include <algorithm>

namespace eng {
namespace {
ActionList withoutNulls(ActionList list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    return list;
}
float totalDuration(const ActionList& list)
{
    float d = 0;
    for (auto& a : list)
        d += a->getDuration();
    return d;
}
float maxDuration(const ActionList& list)
{
    float d = 0;
    for (auto& a : list)
        d = std::max(d, a->getDuration());
    return d;
}
} // namespace

// --- Sequence ---------------------------------------------------------------

RefPtr<Sequence> Sequence::create(ActionList actions)
{
    return RefPtr<Sequence>(new Sequence(std::move(actions)));
}

// The base starts with duration 0 because the sum needs actions_, which is built after it and must
// be free of nulls.
Sequence::Sequence(ActionList actions) : ActionInterval(0), actions_(withoutNulls(std::move(actions)))
{
    duration_ = totalDuration(actions_);
    float end = 0;
    // Running sum: durations 0.5, 0 and 1 give ends 0.5, 0.5 and 1.5.
    for (auto& a : actions_)
        ends_.push_back(end += a->getDuration());
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t)
{
    float now = t * duration_;
    // One update can finish several actions: the loop goes on until it meets one that isn't due,
    // so with the ends 0.5, 0.5 and 1.5, now = 0.5 completes the first two and starts the third.
    while (target_ && current_ < actions_.size()) {
        ActionInterval* a = actions_[current_].get();
        if (!currentStarted_) {
            currentStarted_ = true;
            a->startWithTarget(target_);
        }
        float d = a->getDuration();
        // t >= 1 ends whatever is left, even if rounding puts now short of the last end.
        bool ends = t >= 1 || now + kTimeEpsilon >= ends_[current_];
        a->update(ends || d <= 0 ? 1.0f : std::clamp((now - (ends_[current_] - d)) / d, 0.0f, 1.0f));
        if (!target_) return; // the inner action stopped us (its node was cleaned up)
        if (!ends) return;
        a->stop();
        currentStarted_ = false;
        ++current_;
    }
}

void Sequence::stop()
{
    // Only the current action can need stopping: update has stopped the earlier ones, and the
    // later ones haven't started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// --- Spawn ------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(ActionList actions)
{
    return RefPtr<Spawn>(new Spawn(std::move(actions)));
}

Spawn::Spawn(ActionList actions) : ActionInterval(0), actions_(withoutNulls(std::move(actions)))
{
    duration_ = maxDuration(actions_);
    // All marked finished until a start, so stop() on a spawn that never ran leaves the inner
    // actions alone.
    finished_.assign(actions_.size(), 1);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::update(float t)
{
    float now = t * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        ActionInterval* a = actions_[i].get();
        float d = a->getDuration();
        // All inner actions start at 0, so each is measured against its own duration: with 1 s and
        // 2 s, now = 1 ends the first and gives the second 0.5.
        bool ends = t >= 1 || now + kTimeEpsilon >= d;
        a->update(ends || d <= 0 ? 1.0f : std::clamp(now / d, 0.0f, 1.0f));
        if (!target_) return;
        if (ends) {
            finished_[i] = 1;
            a->stop();
        }
    }
}

void Spawn::stop()
{
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = 1;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

// --- Repeat -----------------------------------------------------------------

RefPtr<Repeat> Repeat::create(ActionInterval* a, unsigned times)
{
    return RefPtr<Repeat>(new Repeat(a, times));
}

// A null action gives duration 0 and no runs, so the repeat is done on its first step.
Repeat::Repeat(ActionInterval* a, unsigned times)
    : ActionInterval(a ? a->getDuration() * static_cast<float>(times) : 0), inner_(a), times_(a ? times : 0)
{
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    finished_ = 0;
    if (inner_ && times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t)
{
    if (!inner_) return;
    float d = inner_->getDuration();
    float now = t * duration_;
    while (target_ && finished_ < times_) {
        bool ends = t >= 1 || now + kTimeEpsilon >= d * static_cast<float>(finished_ + 1);
        // With d = 0.5, three runs and t = 0.5, now is 0.75: the first run ends at 0.5 and the
        // second gets 0.25 / 0.5 = 0.5.
        float local = ends || d <= 0 ? 1.0f : std::clamp((now - d * static_cast<float>(finished_)) / d, 0.0f, 1.0f);
        inner_->update(local);
        if (!target_ || !ends) return;
        inner_->stop();
        // The restart makes the inner action read its start values afresh, so a repeated MoveBy
        // goes on from where the last run ended.
        if (++finished_ < times_) inner_->startWithTarget(target_);
    }
}

void Repeat::stop()
{
    if (inner_ && finished_ < times_) inner_->stop();
    // Counts the remaining runs as finished, so another stop() doesn't reach the inner action.
    finished_ = times_;
    ActionInterval::stop();
}

// --- RepeatForever ----------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(ActionInterval* a)
{
    return RefPtr<RepeatForever>(new RepeatForever(a));
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    if (!inner_ || !target_) return;
    inner_->step(dt);
    if (!target_) return;
    // An inner ActionInterval restarts at elapsed 0, so time past its end isn't carried into the
    // next run.
    if (inner_->isDone()) {
        inner_->stop();
        inner_->startWithTarget(target_);
    }
}

void RepeatForever::stop()
{
    if (inner_ && inner_->getTarget()) inner_->stop();
    Action::stop();
}

} // namespace eng
