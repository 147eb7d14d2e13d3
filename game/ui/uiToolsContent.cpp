// uiTools: timelines and particles from content files.
#include "engine/layout/LayoutLoader.h"
#include "engine/particle/ParticleSystemQuad.h"
#include "engine/timeline/ActionTimeline.h"
#include "game/ui/uiTools.h"

using namespace eng;

ActionTimeline* uiTools::playTimeLineAni(Node* node, const std::string& layoutFile, bool loop)
{
    if (!node) return nullptr;
    RefPtr<ActionTimeline> timeline = LayoutLoader::createTimeline(layoutFile);
    if (!timeline) return nullptr;
    node->runAction(timeline.get());
    timeline->gotoFrameAndPlay(0, loop);
    return timeline.get();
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
    if (!p) return;
    const Size& s = node->getContentSize();
    p->setPosition(Vec2(s.width / 2, s.height / 2) + offset);
    node->addChild(p.get(), 1);
}

void uiTools::playPaticePosTo(Node* node, const std::string& particleFile, Vec2 offset)
{
    if (!node || !node->getParent()) return;
    auto p = selfRemovingParticles(particleFile);
    if (!p) return;
    p->setPosition(node->getPosition() + offset);
    node->getParent()->addChild(p.get(), 1);
}
