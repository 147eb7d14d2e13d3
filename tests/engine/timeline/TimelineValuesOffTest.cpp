// A timeline whose values are off keeps its clock, events and callbacks, and
// once on again its nodes read exactly as if it had never been off.
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/ActionTimeline.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using namespace eng;

namespace {

const char* kDoc = R"({
  "duration": 40,
  "clips": [ { "name": "swim", "start": 0, "end": 40 } ],
  "tracks": [
    { "target": "art", "property": "position",
      "frames": [ { "frame": 0, "value": [0, 0] }, { "frame": 12, "value": [30, 6], "tween": "constant" },
                  { "frame": 25, "value": [-8, 2] }, { "frame": 40, "value": [0, 0] } ] },
    { "target": "art", "property": "scale",
      "frames": [ { "frame": 0, "value": 1, "tween": "sineInOut" }, { "frame": 20, "value": [1.2, 0.8] } ] },
    { "target": "glow", "property": "visible",
      "frames": [ { "frame": 0, "value": false }, { "frame": 17, "value": true }, { "frame": 33, "value": false } ] },
    { "target": "glow", "property": "image",
      "frames": [ { "frame": 0, "value": "a.png" }, { "frame": 9, "value": "b.png" }, { "frame": 30, "value": "c.png" } ] }
  ],
  "events": [ { "frame": 22, "target": "art", "text": "splash" } ]
})";

struct ImageProbe : Node {
    std::string shown;
    bool setImageFromTimeline(const std::string& name) override
    {
        shown = name;
        return true;
    }
};

// One animated tree and what its timeline reported.
struct Fish {
    RefPtr<Node> root = Node::create(), art = Node::create();
    RefPtr<ImageProbe> glow{new ImageProbe()};
    RefPtr<ActionTimeline> tl;
    std::vector<std::string> log;
    explicit Fish(Node* scene)
    {
        art->setName("art");
        glow->setName("glow");
        art->addChild(glow.get());
        root->addChild(art.get());
        scene->addChild(root.get());
        rapidjson::Document d;
        d.Parse(kDoc);
        tl = ActionTimeline::createFromJson(d, "fish.json");
        root->runAction(tl.get());
        tl->setFrameEventCallFunc([this](EventFrame* e) { log.push_back(e->getEvent()); });
        tl->setLastFrameCallFunc([this] { log.push_back("end"); });
        tl->play("swim", true);
    }
    std::string state() const
    {
        char buf[160];
        std::snprintf(buf, sizeof buf, "pos %.3f,%.3f scale %.3f,%.3f glow %d %s frame %d", art->getPositionX(),
                      art->getPositionY(), art->getScaleX(), art->getScaleY(), glow->isVisible() ? 1 : 0,
                      glow->shown.c_str(), tl->getCurrentFrame());
        return buf;
    }
};

} // namespace

TEST(TimelineValuesOff, NodesReadAsIfValuesHadNeverBeenOff)
{
    Director* d = Director::getInstance();
    d->reset();
    auto scene = Scene::create();
    d->runWithScene(scene.get());
    Fish always(scene.get()), sometimes(scene.get());

    // Off for windows that start and end mid-move, on a held key, across the
    // loop's wrap and across the event: the two must agree whenever on.
    const int offFrom[] = {3, 15, 26, 38, 60, 95};
    const int offFor[] = {5, 1, 14, 9, 33, 2};
    int step = 0;
    for (int w = 0; w < 6; ++w) {
        for (; step < offFrom[w]; ++step) {
            d->mainLoopStep();
            ASSERT_EQ(sometimes.state(), always.state()) << "step " << step;
        }
        sometimes.tl->setValuesApplied(false);
        const std::string frozen = sometimes.state().substr(0, sometimes.state().find(" frame"));
        for (int i = 0; i < offFor[w]; ++i, ++step)
            d->mainLoopStep();
        EXPECT_EQ(sometimes.state().substr(0, sometimes.state().find(" frame")), frozen) << "nothing written";
        EXPECT_EQ(sometimes.tl->getCurrentFrame(), always.tl->getCurrentFrame()) << "the clock ran on";
        sometimes.tl->setValuesApplied(true);
        ASSERT_EQ(sometimes.state(), always.state()) << "on again at step " << step;
    }
    EXPECT_EQ(sometimes.log, always.log);
    EXPECT_EQ(always.log, (std::vector<std::string>{"splash", "end", "splash", "end"}));

    // Settling (what dumps do) writes the values too.
    sometimes.tl->setValuesApplied(false);
    for (int i = 0; i < 7; ++i)
        d->mainLoopStep();
    d->getActionManager().settleAll();
    EXPECT_TRUE(sometimes.tl->areValuesApplied());
    EXPECT_EQ(sometimes.state(), always.state());
    d->reset();
}
