// In a run nobody sees, timelines of art write no values and particles do
// not move; everything else (the clock, events, callbacks, the nodes that
// take touches, when particles die and their system leaves) runs as always.
#include "engine/base/NeverDrawn.h"

#include "engine/action/ActionManager.h"
#include "engine/event/EventListener.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/ActionTimeline.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

const char* kDoc = R"({
  "duration": 30,
  "clips": [ { "name": "bob", "start": 0, "end": 30 } ],
  "tracks": [
    { "target": "art", "property": "position",
      "frames": [ { "frame": 0, "value": [0, 0] }, { "frame": 15, "value": [40, 8] }, { "frame": 30, "value": [0, 0] } ] },
    { "target": "glow", "property": "visible",
      "frames": [ { "frame": 0, "value": false }, { "frame": 10, "value": true } ] }
  ],
  "events": [ { "frame": 12, "target": "art", "text": "splash" } ]
})";

// The switch is process-wide: every test leaves it off.
struct NeverDrawnTest : ::testing::Test {
    void SetUp() override
    {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override
    {
        NeverDrawn::setOn(false);
        Director::getInstance()->reset();
    }
    RefPtr<Scene> scene;
};

// An animated tree; with `touchable`, a listener sits on its innermost node.
struct Animated {
    RefPtr<Node> root = Node::create(), art = Node::create(), glow = Node::create();
    RefPtr<ActionTimeline> tl;
    std::vector<std::string> log;
    Animated(Node* scene, bool touchable)
    {
        art->setName("art");
        glow->setName("glow");
        glow->setVisible(true);
        if (touchable) glow->addEventListener(EventListenerTouchOneByOne::create().get());
        art->addChild(glow.get());
        root->addChild(art.get());
        scene->addChild(root.get());
        rapidjson::Document d;
        d.Parse(kDoc);
        tl = ActionTimeline::createFromJson(d, "bob.json");
        tl->setFrameEventCallFunc([this](EventFrame* e) { log.push_back(e->getEvent()); });
        tl->setLastFrameCallFunc([this] { log.push_back("end"); });
        root->runAction(tl.get());
        tl->play("bob", true);
    }
    std::string values() const
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f,%.2f %d", art->getPositionX(), art->getPositionY(),
                      glow->isVisible() ? 1 : 0);
        return buf;
    }
};

} // namespace

TEST_F(NeverDrawnTest, ArtHoldsItsValuesBackWhatTakesTouchesDoesNot)
{
    Director* d = Director::getInstance();
    Animated drawn(scene.get(), false); // bound while the switch is off
    NeverDrawn::setOn(true);
    Animated art(scene.get(), false), touchable(scene.get(), true);
    const std::string unwritten = art.values();
    for (int step = 0; step < 70; ++step) {
        d->mainLoopStep();
        ASSERT_EQ(art.values(), unwritten) << "step " << step;
        ASSERT_EQ(touchable.values(), drawn.values()) << "step " << step;
        ASSERT_EQ(art.tl->getCurrentFrame(), drawn.tl->getCurrentFrame()) << "step " << step;
    }
    EXPECT_EQ(drawn.log, (std::vector<std::string>{"splash", "end", "splash", "end"}));
    EXPECT_EQ(art.log, drawn.log);
    EXPECT_EQ(touchable.log, drawn.log);

    // Settled (a dump, a screenshot), the art shows what it would have.
    art.tl->setValuesApplied(true);
    EXPECT_EQ(art.values(), drawn.values());

    // Bound again to a tree that takes touches, it writes from then on.
    Animated other(scene.get(), true);
    art.tl->setValuesApplied(false);
    d->getActionManager().removeAction(other.tl.get());
    d->getActionManager().removeAction(art.tl.get());
    other.root->runAction(art.tl.get());
    art.tl->gotoFrameAndPlay(15, 30, false);
    EXPECT_EQ(other.values(), "40.00,8.00 1");
}

TEST_F(NeverDrawnTest, ParticlesStayPutButDieAndLeaveOnTheSameFrame)
{
    // Half a second of a moving spray whose particles live a quarter.
    const std::string path = testing::TempDir() + "hookly_never_drawn_" + std::to_string(::getpid()) + ".plist";
    std::ofstream(path) << R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>maxParticles</key><integer>20</integer><key>duration</key><real>0.5</real>
        <key>particleLifespan</key><real>0.25</real><key>particleLifespanVariance</key><real>0.1</real>
        <key>angle</key><real>90</real><key>speed</key><real>200</real><key>speedVariance</key><real>50</real>
        </dict></plist>)";
    // Per frame: how many live, whether the system is still in the scene,
    // and where its oldest particle is.
    auto run = [&](bool neverDrawn) {
        NeverDrawn::setOn(neverDrawn);
        RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create(path);
        EXPECT_TRUE(ps);
        std::vector<std::string> frames;
        if (!ps) return frames;
        ps->setAutoRemoveOnFinish(true);
        ps->setPosition(100, 100);
        scene->addChild(ps.get());
        for (int step = 0; step < 60; ++step) {
            Director::getInstance()->mainLoopStep();
            char buf[64];
            const Vec2 oldest = ps->getParticleWorldPosition(0);
            std::snprintf(buf, sizeof buf, "%d %d %.1f", ps->getParticleCount(), ps->getParent() ? 1 : 0, oldest.y);
            frames.push_back(buf);
        }
        return frames;
    };
    const std::vector<std::string> drawn = run(false), unseen = run(true);
    std::remove(path.c_str());
    ASSERT_EQ(drawn.size(), unseen.size());
    bool moved = false;
    for (size_t i = 0; i < drawn.size(); ++i) {
        int liveDrawn = 0, inDrawn = 0, liveUnseen = 0, inUnseen = 0;
        float yDrawn = 0, yUnseen = 0;
        ASSERT_EQ(std::sscanf(drawn[i].c_str(), "%d %d %f", &liveDrawn, &inDrawn, &yDrawn), 3);
        ASSERT_EQ(std::sscanf(unseen[i].c_str(), "%d %d %f", &liveUnseen, &inUnseen, &yUnseen), 3);
        EXPECT_EQ(liveUnseen, liveDrawn) << "frame " << i;
        EXPECT_EQ(inUnseen, inDrawn) << "frame " << i;
        if (liveUnseen > 0) {
            EXPECT_FLOAT_EQ(yUnseen, 100.0f) << "frame " << i;
        }
        moved = moved || yDrawn > 101.0f;
    }
    EXPECT_TRUE(moved) << "the drawn spray moves";
    EXPECT_EQ(drawn.back(), "0 0 0.0") << "the burst ends and its system leaves within the second";
}
