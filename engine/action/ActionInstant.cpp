/*
 * Performs a one-off effect from update, at most once per start: fired_ blocks further updates
 * until startWithTarget clears it, and each subclass supplies its effect in perform.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {

void ActionInstant::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    fired_ = false;
}

void ActionInstant::update(float)
{
    if (fired_ || !target_) return;
    // Set before perform(), so an update made during the effect can't set it off again.
    fired_ = true;
    RefPtr<Node> keep(target_); // the effect may remove the node
    perform();
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn)
{
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}

void CallFunc::perform()
{
    if (fn_) fn_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn)
{
    return RefPtr<CallFuncN>(new CallFuncN(std::move(fn)));
}

void CallFuncN::perform()
{
    if (fn_) fn_(target_);
}

void Show::perform()
{
    target_->setVisible(true);
}

void Hide::perform()
{
    target_->setVisible(false);
}

void RemoveSelf::perform()
{
    target_->removeFromParentAndCleanup(true);
}

} // namespace eng
