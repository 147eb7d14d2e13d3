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

namespace {
// Runs beside a press bounce for as long as it lasts and remembers the scale
// the button rests at, so a press during a press returns there too.
class PressRest : public ActionInterval {
  public:
    static constexpr int kTag = 0x7072; // "pr"
    static RefPtr<PressRest> create(float duration, Vec2 rest)
    {
        RefPtr<PressRest> a(new PressRest(duration, rest));
        a->setTag(kTag);
        return a;
    }
    void update(float) override {}
    Vec2 rest() const { return rest_; }

  private:
    PressRest(float duration, Vec2 rest) : ActionInterval(duration), rest_(rest) {}
    Vec2 rest_;
};
} // namespace

void uiTools::uiButtonPressedEffect(Node* node, NodeCallback onDone, float duration, float scaleX, float scaleY)
{
    if (!node) return;
    // The scales are relative to the one the button rests at (its authored
    // scale), so a button authored smaller comes back to its own size.
    Vec2 rest(node->getScaleX(), node->getScaleY());
    if (auto* running = dynamic_cast<PressRest*>(node->getActionByTag(PressRest::kTag))) {
        rest = running->rest();
        node->stopActionByTag(PressRest::kTag);
    }
    node->setScale(rest.x * scaleX, rest.y * scaleY);
    node->runAction(withDone(EaseBounceOut::create(ScaleTo::create(duration, rest.x, rest.y)), std::move(onDone)));
    node->runAction(PressRest::create(duration, rest));
}

void uiTools::NodeJumpAction(Node* node, float duration, float factor, float base)
{
    if (!node) return;
    node->runAction(Sequence::create(ScaleTo::create(duration, base * factor), ScaleTo::create(duration, base)));
}

Node* uiTools::seekNodeByName(Node* root, const std::string& name)
{
    if (!root) return nullptr;
    if (root->getName() == name) return root;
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
