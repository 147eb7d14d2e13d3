/*
 * Runs scale effects as engine actions and searches node trees. The open, exit and press effects
 * wrap a ScaleTo in an easing, append the callback when there is one, and hand the result to the
 * node. With a null node they do nothing, and the callback does not run either.
 */
#include "game/ui/uiTools.h"

#include "engine/action/Actions.h"
#include "engine/scene/Node.h"

using namespace eng;

uiTools* uiTools::getInstance()
{
    static uiTools instance;
    return &instance;
}

// Appends the callback (when set) to an effect.
static RefPtr<ActionInterval> withDone(RefPtr<ActionInterval> effect, uiTools::NodeCallback onDone)
{
    if (!onDone) return effect;
    return Sequence::create(effect, CallFuncN::create(std::move(onDone)));
}

void uiTools::uiOpenEffect(Node* node, NodeCallback onDone, float duration, float scaleX, float scaleY)
{
    if (!node) return;
    node->setScale(scaleX, scaleY);
    node->runAction(withDone(EaseSineOut::create(ScaleTo::create(duration, 1.0f)), std::move(onDone)));
}

void uiTools::uiExitEffect(Node* node, NodeCallback onDone, float duration, float scaleX, float scaleY)
{
    if (!node) return;
    node->runAction(withDone(EaseSineIn::create(ScaleTo::create(duration, scaleX, scaleY)), std::move(onDone)));
}

void uiTools::uiButtonPressedEffect(Node* node, NodeCallback onDone, float duration, float scaleX, float scaleY)
{
    if (!node) return;
    // A press during a press starts the bounce again rather than running two.
    constexpr int kPressTag = 0x7072; // "pr"
    node->stopActionByTag(kPressTag);
    node->setScale(scaleX, scaleY);
    RefPtr<ActionInterval> bounce = withDone(EaseBounceOut::create(ScaleTo::create(duration, 1.0f)), std::move(onDone));
    // The tag sits on the whole sequence, callback included, so a press that interrupts another
    // also drops the earlier onDone.
    bounce->setTag(kPressTag);
    node->runAction(bounce.get());
}

void uiTools::NodeJumpAction(Node* node, float duration, float factor, float base)
{
    if (!node) return;
    // With base 1, factor 1.2 and duration 0.1 the node grows to 1.2 and returns to 1, taking 0.2
    // in all.
    node->runAction(Sequence::create(ScaleTo::create(duration, base * factor), ScaleTo::create(duration, base)));
}

Node* uiTools::seekNodeByName(Node* root, const std::string& name)
{
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    // Each child's subtree is searched before the next child, so with duplicate names a deep node
    // under an earlier child wins over a later direct child.
    for (const auto& child : root->getChildren())
        if (Node* found = seekNodeByName(child.get(), name)) return found;
    return nullptr;
}

Node* uiTools::seekNodeByTag(Node* root, int tag)
{
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (const auto& child : root->getChildren())
        if (Node* found = seekNodeByTag(child.get(), tag)) return found;
    return nullptr;
}
