// A timeline whose values are off keeps its clock, events and callbacks, and
// once on again its nodes read exactly as if it had never been off. Without
// events, its off-screen frames are only counted (the manager counts them
// down without stepping it): whatever interrupts such a run must find the
// clock where stepping would have left it.
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/ActionTimeline.h"

#include <algorithm>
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
    explicit Fish(Node* scene, const char* doc = kDoc)
    {
        art->setName("art");
        glow->setName("glow");
        art->addChild(glow.get());
        root->addChild(art.get());
        scene->addChild(root.get());
        rapidjson::Document d;
        d.Parse(doc);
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

namespace {

// A timeline that fires an event every frame and, from its callback, looks
// at two others: started before them it sees them before their step, started
// after them, after it.
struct Watcher {
    RefPtr<Node> root = Node::create();
    RefPtr<ActionTimeline> tl;
    int looks = 0, mismatches = 0;
    Watcher(Node* scene, const Fish& a, const Fish& b)
    {
        std::string doc = R"({"duration": 9, "events": [)";
        for (int f = 0; f <= 9; ++f)
            doc += (f ? ", " : "") + std::string(R"({"frame": )") + std::to_string(f) + R"(, "text": "look"})";
        doc += "]}";
        rapidjson::Document d;
        d.Parse(doc.c_str());
        tl = ActionTimeline::createFromJson(d, "watcher.json");
        scene->addChild(root.get());
        root->runAction(tl.get());
        tl->setFrameEventCallFunc([this, &a, &b](EventFrame*) {
            ++looks;
            mismatches += a.tl->getCurrentFrame() != b.tl->getCurrentFrame();
        });
        tl->gotoFrameAndPlay(0, true);
    }
};

// Without a last-frame callback a loop sleeps through its wraps too, until
// one is set (at step 113 here, asleep before a wrap) and after it is
// cleared again (at 160).
void playBothWithPokes(bool lastFrameCallback)
{
    std::string doc = kDoc;
    doc.erase(doc.find(",\n  \"events\""), doc.rfind('}') - doc.find(",\n  \"events\""));
    Director* d = Director::getInstance();
    d->reset();
    auto scene = Scene::create();
    d->runWithScene(scene.get());
    auto watchers = Node::create();
    scene->addChild(watchers.get());
    Fish always(scene.get(), doc.c_str()), sometimes(scene.get(), doc.c_str());
    ASSERT_TRUE(always.tl && sometimes.tl);
    // Read in the middle of the frame's walk, the counted clock agrees too.
    Watcher before(watchers.get(), always, sometimes);
    d->getActionManager().removeAction(always.tl.get());
    d->getActionManager().removeAction(sometimes.tl.get());
    always.root->runAction(always.tl.get());
    sometimes.root->runAction(sometimes.tl.get());
    always.tl->play("swim", true);
    sometimes.tl->play("swim", true);
    Watcher after(watchers.get(), always, sometimes);
    if (!lastFrameCallback) {
        always.tl->clearLastFrameCallFunc();
        sometimes.tl->clearLastFrameCallFunc();
    }

    // What happens to both after `step` steps, while `sometimes` is off
    // except for one step every 37.
    struct Poke {
        int step;
        const char* what;
    };
    const Poke pokes[] = {
        {10, "pause"},   {14, "resume"},   {50, "speed 2"},  {58, "speed 1"},  {70, "play 5-30"},
        {90, "goto 7"},  {93, "play all"}, {113, "end on"},  {140, "dt half"}, {145, "dt whole"},
        {150, "detach"}, {155, "attach"},  {160, "end off"}, {200, "stop"},
    };
    size_t next = 0;
    auto apply = [&](Fish& f, const std::string& what) {
        if (what == "pause") f.tl->pause();
        if (what == "resume") f.tl->resume();
        if (what == "speed 2") f.tl->setTimeSpeed(2);
        if (what == "speed 1") f.tl->setTimeSpeed(1);
        if (what == "play 5-30") f.tl->gotoFrameAndPlay(5, 30, false);
        if (what == "goto 7") f.tl->gotoFrameAndPause(7);
        if (what == "play all") f.tl->play("swim", true);
        if (what == "detach") f.root->removeFromParentAndCleanup(false);
        if (what == "attach") scene->addChild(f.root.get());
        if (!lastFrameCallback && what == "end on") f.tl->setLastFrameCallFunc([&f] { f.log.push_back("end"); });
        if (!lastFrameCallback && what == "end off") f.tl->clearLastFrameCallFunc();
    };
    for (int step = 0; step < 260; ++step) {
        if (next < std::size(pokes) && pokes[next].step == step) {
            const std::string what = pokes[next++].what;
            if (what == "dt half") d->setAnimationInterval(1.0f / 120);
            if (what == "dt whole") d->setAnimationInterval(1.0f / 60);
            if (what == "stop") {
                d->getActionManager().removeAction(sometimes.tl.get());
                d->getActionManager().removeAction(always.tl.get());
            }
            apply(always, what);
            apply(sometimes, what);
        }
        sometimes.tl->setValuesApplied(step % 37 == 0);
        d->mainLoopStep();
        ASSERT_EQ(sometimes.tl->getCurrentFrame(), always.tl->getCurrentFrame()) << "step " << step;
        ASSERT_EQ(sometimes.log, always.log) << "step " << step;
        // (Once stopped, nothing is written either way.)
        if (step % 37 == 0 && step < 200) {
            ASSERT_EQ(sometimes.state(), always.state()) << "on at step " << step;
        }
    }
    EXPECT_GE(std::count(always.log.begin(), always.log.end(), "end"), lastFrameCallback ? 3 : 1);
    EXPECT_GT(before.looks, 200);
    EXPECT_GT(after.looks, 200);
    EXPECT_EQ(before.mismatches, 0);
    EXPECT_EQ(after.mismatches, 0);
    d->setAnimationInterval(1.0f / 60);
    d->reset();
}

} // namespace

TEST(TimelineValuesOff, CountedFramesMatchSteppedOnesWhateverInterrupts)
{
    {
        SCOPED_TRACE("with a last-frame callback");
        playBothWithPokes(true);
    }
    SCOPED_TRACE("without one, sleeping through wraps");
    playBothWithPokes(false);
}
