// uiTools: timelines and particles from content files.
#include "engine/base/RestrictWarning.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/particle/ParticleSystemQuad.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/ui/TextAtlas.h"
#include "game/ui/uiTools.h"

using namespace eng;

ActionTimeline* uiTools::playTimeLineAni(Node* node, const std::string& layoutFile, bool loop)
{
    if (!node) return nullptr;
    RefPtr<ActionTimeline> timeline = LayoutLoader::createTimeline(layoutFile);
    if (!timeline) return nullptr;
    playTimeLine(node, timeline.get(), loop);
    // The local reference ends here, so the returned pointer is good only while the node's action
    // list keeps the timeline.
    return timeline.get();
}

void uiTools::playTimeLine(Node* node, ActionTimeline* timeline, bool loop)
{
    if (!node || !timeline) return;
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, loop);
}

void uiTools::playTimeLineAniThen(Node* node, const std::string& layoutFile, std::function<void()> onFirstEnd)
{
    ActionTimeline* timeline = playTimeLineAni(node, layoutFile, true);
    if (!timeline) {
        // With no timeline there is no last frame to wait for, so the step runs now instead of
        // being lost. A null node ends up here too.
        if (onFirstEnd) onFirstEnd();
        return;
    }
    // The closure is stored in the timeline it points to, so it holds a plain pointer; a counted
    // one would keep the timeline alive in a cycle. If the timeline is destroyed before its last
    // frame, onFirstEnd does not run.
    timeline->setLastFrameCallFunc([timeline, onFirstEnd = std::move(onFirstEnd)] {
        // Clearing destroys this closure: keep the step to run first.
        std::function<void()> run = onFirstEnd;
        // The timeline loops, so the handler must go or the step would run on every pass. It goes
        // before run(), which may remove the node and the timeline with it.
        timeline->clearLastFrameCallFunc();
        if (run) run();
    });
}

std::string uiTools::addScoreLayout(int variant)
{
    return "res/Node_Add_Score_" + std::to_string(variant) + ".csb";
}

RefPtr<Node> uiTools::createAddScoreNode(int variant, int amount)
{
    RefPtr<Node> node = LayoutLoader::createNode(addScoreLayout(variant));
    if (!node) return nullptr;
    // A layout without this label is still returned, just without the amount.
    if (auto* label = dynamic_cast<TextAtlas*>(seekNodeByName(node.get(), "AtlasLabel_add_score"))) {
        // GCC 12 -O3 sees an overlap that cannot be (engine/base/RestrictWarning.h).
        HOOKLY_RESTRICT_FALSE_POSITIVE_BEGIN
        label->setString("." + std::to_string(amount));
        HOOKLY_RESTRICT_FALSE_POSITIVE_END
    }
    return node;
}

static RefPtr<ParticleSystemQuad> selfRemovingParticles(const std::string& particleFile)
{
    RefPtr<ParticleSystemQuad> p = ParticleSystemQuad::create(particleFile);
    if (p) p->setAutoRemoveOnFinish(true);
    return p;
}

void uiTools::playPaticeChildTo(Node* node, const std::string& particleFile, Vec2 offset)
{
    if (!node) return;
    auto p = selfRemovingParticles(particleFile);
    // A failed load leaves p null, which addPaticeChildTo() ignores.
    addPaticeChildTo(node, p.get(), offset);
}

void uiTools::addPaticeChildTo(Node* node, ParticleSystemQuad* particles, Vec2 offset)
{
    if (!node || !particles) return;
    const Size& s = node->getContentSize();
    // Content of 200 × 100 with offset (0, 20) puts the particles at (100, 70) in the node's own
    // coordinates.
    particles->setPosition(Vec2(s.width / 2, s.height / 2) + offset);
    node->addChild(particles, 1);
}

void uiTools::playPaticePosTo(Node* node, const std::string& particleFile, Vec2 offset)
{
    if (!node || !node->getParent()) return;
    auto p = selfRemovingParticles(particleFile);
    if (!p) return;
    // A node's position is in its parent's coordinates, so the sum fits a child of that parent. As
    // a sibling, the effect does not take on the node's scale and outlives its removal.
    p->setPosition(node->getPosition() + offset);
    node->getParent()->addChild(p.get(), 1);
}
