/*
 * Drives timelines parsed from JSON through the real main loop and checks what reaches the nodes
 * and callbacks. Running a timeline on a root ties its tracks to nodes found by name; after that
 * each step moves the clock, writes the values due and fires events and the last-frame callback.
 * The fixture builds one small tree with a bound timeline for most tests, while the parsing and
 * long-range tests set up their own. Steps are counted by hand, so the expected numbers rely on
 * one frame per step at normal speed.
 */
#include "engine/timeline/ActionTimeline.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Records the images a timeline asks it to show.
struct ImageProbe : Node {
    // Keeps every call in order, so an image shown twice would appear as an extra entry.
    std::vector<std::string> shown;
    bool setImageFromTimeline(const std::string& name) override
    {
        shown.push_back(name);
        return true;
    }
};

// The tests rely on these numbers: the clips leave no frame between 30 and 31, most tracks end at
// 30, and the last image key and the second event lie beyond the first clip.
const char* kDoc = R"({
  "duration": 60,
  "clips": [ { "name": "animation0", "start": 0, "end": 30 },
             { "name": "animation1", "start": 31, "end": 60 } ],
  "tracks": [
    { "target": "fish", "property": "position",
      "frames": [ { "frame": 0, "value": [0, 0] }, { "frame": 30, "value": [0, 12] } ] },
    { "target": "fish", "property": "rotation",
      "frames": [ { "frame": 0, "value": 0, "tween": "sineIn" }, { "frame": 30, "value": 90 } ] },
    { "target": "fish", "property": "opacity",
      "frames": [ { "frame": 0, "value": 0, "tween": "constant" }, { "frame": 30, "value": 255 } ] },
    { "target": "", "property": "scale",
      "frames": [ { "frame": 0, "value": 1, "tween": "sineInOut" }, { "frame": 30, "value": [3, 5] } ] },
    { "target": "deep", "property": "visible",
      "frames": [ { "frame": 0, "value": false }, { "frame": 20, "value": true } ] },
    { "target": "deep", "property": "image",
      "frames": [ { "frame": 0, "value": "a.png" }, { "frame": 10, "value": "b.png" },
                  { "frame": 40, "value": "c.png" } ] }
  ],
  "events": [ { "frame": 45, "target": "fish", "text": "addplist_1" },
              { "frame": 0, "target": "", "text": "start" } ]
})";

RefPtr<ActionTimeline> parseTimeline(const char* json, const std::string& file = "test.json")
{
    // The parsed document dies on return, so the timeline must hold everything it needs itself.
    rapidjson::Document d;
    d.Parse(json);
    return ActionTimeline::createFromJson(d, file);
}

struct ActionTimelineTest : ::testing::Test {
    void SetUp() override
    {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        root = Node::create();
        fish = Node::create();
        fish->setName("fish");
        deep = new ImageProbe();
        deep->setName("deep");
        // Puts deep one level further down, so finding it by name has to search past the root's
        // direct children.
        auto mid = Node::create();
        mid->addChild(deep);
        root->addChild(mid);
        root->addChild(fish);
        scene->addChild(root);
        tl = parseTimeline(kDoc);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // with a null timeline.
        ASSERT_TRUE(tl);
        root->runAction(tl);
    }
    void TearDown() override
    {
        // Sinks set by tests capture their locals, so the sink must go before anything can log
        // through a dead reference.
        setLogSink(nullptr);
        Director::getInstance()->reset();
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoopStep();
    }

    RefPtr<Scene> scene;
    RefPtr<Node> root, fish;
    RefPtr<ImageProbe> deep;
    RefPtr<ActionTimeline> tl;
};

} // namespace

TEST_F(ActionTimelineTest, LastFrameCallbackOnceStopsLoopingFiresEveryLoop)
{
    struct Case {
        bool loop;
        int steps;
        std::vector<int> firedAt;
        bool playingAfter;
    };
    // Step n shows frame n, so frame 30 comes at step 30. A loop spends one more step wrapping to
    // 0, making 31 steps a pass: 30, 61, 92.
    const Case cases[] = {
        {false, 100, {30}, false},
        {true, 100, {30, 61, 92}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "loop" : "once");
        std::vector<int> fired;
        int step = 0;
        // Captures the counter declared outside the for loop, so each call records the step it
        // happened in.
        tl->setLastFrameCallFunc([&] { fired.push_back(step); });
        tl->play("animation0", c.loop);
        for (step = 1; step <= c.steps; ++step) {
            Director::getInstance()->mainLoopStep();
            if (step == 29) {
                EXPECT_EQ(tl->getCurrentFrame(), 29);
            }
        }
        EXPECT_EQ(fired, c.firedAt);
        EXPECT_EQ(tl->isPlaying(), c.playingAfter);
        if (!c.loop) {
            EXPECT_EQ(tl->getCurrentFrame(), 30);
        }
    }
}

TEST_F(ActionTimelineTest, FrameEventsCarryTextAndNodeAndFireOncePerPass)
{
    std::vector<std::pair<std::string, Node*>> got;
    tl->setFrameEventCallFunc([&](EventFrame* e) { got.emplace_back(e->getEvent(), e->getNode()); });
    tl->gotoFrameAndPlay(0, true); // 0 … 60 looping
    ASSERT_EQ(got.size(), 1u);     // the start frame's event fires at once
    EXPECT_EQ(got[0].first, "start");
    EXPECT_EQ(got[0].second, root.get());

    steps(44);
    EXPECT_EQ(got.size(), 1u);
    steps(1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].first, "addplist_1");
    EXPECT_EQ(got[1].second, fish.get());
    // From 45, 15 steps reach 60, one wraps to 0 and 45 more reach 45 again, 61 in all; the last
    // step moves on to 46 and adds no event.
    steps(16 + 1 + 45); // to 60, wrap to 0 (start), on to 45 again
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].first, "start");
    EXPECT_EQ(got[3].first, "addplist_1");

    // Two frames per step still passes frame 45 exactly once.
    got.clear();
    // At double speed the clock goes 42, 44, 46 and never lands on 45, so the event must fire for
    // being passed. The range ends after five steps, and the other five must add nothing.
    tl->gotoFrameAndPlay(40, 50, false);
    tl->setTimeSpeed(2.0f);
    steps(10);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(ActionTimelineTest, ValuesAreInterpolatedBetweenKeys)
{
    // Frame 15 is halfway from 0 to 30: y is 12 / 2 = 6, and sineInOut at one half is also one
    // half, so scale is 1 + 2 / 2 = 2 and 1 + 4 / 2 = 3. The sineIn rotation lags behind at about
    // 26.4 degrees.
    tl->gotoFrameAndPause(15);
    EXPECT_FLOAT_EQ(fish->getPositionY(), 6.0f);
    EXPECT_NEAR(fish->getRotation(), 90.0f * (1.0f - std::cos(3.14159265f / 4)), 1e-3);
    EXPECT_EQ(fish->getOpacity(), 0); // constant holds until the next key
    EXPECT_FLOAT_EQ(root->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(root->getScaleY(), 3.0f);
    EXPECT_FALSE(deep->isVisible());

    tl->gotoFrameAndPause(30);
    EXPECT_FLOAT_EQ(fish->getPositionY(), 12.0f);
    EXPECT_EQ(fish->getOpacity(), 255);
    EXPECT_TRUE(deep->isVisible());

    // A held value is written when its key is entered, not every frame.
    tl->gotoFrameAndPlay(31, 60, false);
    // The range starts past the last position key at 30, so that key was entered when play began.
    // The hand-set position survives because later steps stay within the same key.
    fish->setPosition(100, 100);
    steps(5);
    EXPECT_FLOAT_EQ(fish->getPositionX(), 100.0f);
}

TEST_F(ActionTimelineTest, ImageKeysAreShownWhenEntered)
{
    tl->gotoFrameAndPlay(0, false);
    steps(60);
    EXPECT_EQ(deep->shown, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

TEST_F(ActionTimelineTest, PlayBeforeRunShowsTheStartFrameWhenBound)
{
    // The clone is not yet tied to any node, so starting it must leave fish alone; running it on
    // root then writes frame 30 at once.
    auto t2 = tl->clone();
    t2->gotoFrameAndPlay(30, false);
    EXPECT_FLOAT_EQ(fish->getPositionY(), 0.0f);
    root->runAction(t2);
    EXPECT_FLOAT_EQ(fish->getPositionY(), 12.0f);
    EXPECT_EQ(t2->getStartFrame(), 30);
    EXPECT_EQ(t2->getEndFrame(), 60);
}

TEST_F(ActionTimelineTest, UnknownClipLogsAndChangesNothing)
{
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    tl->play("animation0", true);
    tl->play("nope", false);
    EXPECT_TRUE(tl->isPlaying());
    // Still the end of animation0: the failed call must not touch the range or stop the loop
    // already playing.
    EXPECT_EQ(tl->getEndFrame(), 30);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nope"), std::string::npos);
    EXPECT_TRUE(tl->IsAnimationInfoExists("animation1"));
    EXPECT_EQ(tl->getAnimationInfo("animation1").startIndex, 31);
    EXPECT_EQ(tl->getDuration(), 60);
}

TEST_F(ActionTimelineTest, CallbacksMayClearThemselvesChainClipsOrRemoveTheNode)
{
    // Clears itself on the first call.
    int calls = 0;
    tl->setLastFrameCallFunc([&] {
        ++calls;
        tl->clearLastFrameCallFunc();
    });
    // Seventy steps pass frame 30 twice, at steps 30 and 61, so a single call shows that the
    // clearing took effect.
    tl->play("animation0", true);
    steps(70);
    EXPECT_EQ(calls, 1);

    // Chains the next clip.
    tl->setLastFrameCallFunc([&] {
        // The callback goes on using its captures after replacing itself, so the timeline must
        // keep the callable alive until the call returns.
        tl->setLastFrameCallFunc(nullptr);
        tl->play("animation1", false);
    });
    tl->play("animation0", false);
    steps(30);
    // The new clip begins inside the old clip's last-frame call, so ending the old one must not
    // stop it afterwards. From 31 to 60 takes 29 steps.
    EXPECT_EQ(tl->getStartFrame(), 31);
    EXPECT_TRUE(tl->isPlaying());
    steps(29);
    EXPECT_FALSE(tl->isPlaying());

    // Removes (and cleans up) the node that runs it, from either callback.
    tl->setFrameEventCallFunc([&](EventFrame* e) {
        if (e->getEvent() == "addplist_1") {
            // Runs at step 45, in the middle of the timeline's own step. Dropping the fixture's
            // references as well leaves the nodes without an owner here, while tl stays held so
            // its state can be read afterwards.
            root->removeFromParent();
            root = nullptr;
            fish = nullptr;
            deep = nullptr;
        }
    });
    tl->gotoFrameAndPlay(0, true);
    steps(50);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The removal's cleanup must also take the action out of the manager, so the remaining steps
    // have nothing to run.
    EXPECT_EQ(Director::getInstance()->getActionManager().size(), 0u);
    EXPECT_FALSE(tl->isPlaying());
}

TEST(ActionTimelineParse, MalformedObjectsYieldNullAndOneLogLine)
{
    // In order: an array as root, a text duration, a clip ending before it starts, an unknown
    // property, one number for a position, an unknown tween, a track without keys, and an event
    // with only a frame.
    const char* bad[] = {
        R"([])",
        R"({"duration": "60"})",
        R"({"clips": [ {"name": "a", "start": 10, "end": 5} ]})",
        R"({"tracks": [ {"target": "x", "property": "colour", "frames": [ {"frame": 0, "value": 1} ]} ]})",
        R"({"tracks": [ {"target": "x", "property": "position", "frames": [ {"frame": 0, "value": 1} ]} ]})",
        R"({"tracks": [ {"target": "x", "property": "opacity", "frames": [ {"frame": 0, "value": 1, "tween": "bounce"} ]} ]})",
        R"({"tracks": [ {"target": "x", "property": "visible", "frames": []} ]})",
        R"({"events": [ {"frame": 3} ]})",
    };
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        // Emptied for each document, so the size check means exactly one line per failure.
        lines.clear();
        EXPECT_FALSE(parseTimeline(json, "Scene_Bad.json"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Scene_Bad.json"), std::string::npos);
    }
    // The sink refers to the local list and no fixture clears it here, so it must be removed
    // before the test returns.
    setLogSink(nullptr);
    // Without "duration" the last frame used is the duration.
    auto ok = parseTimeline(R"({"clips": [ {"name": "a", "start": 0, "end": 12} ]})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getDuration(), 12);
}

TEST(ActionTimelineLong, FarFramesInterpolateAndHoldInAClone)
{
    Director::getInstance()->reset();
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto root = Node::create();
    auto n = Node::create();
    n->setName("n");
    root->addChild(n);
    scene->addChild(root);
    auto original = parseTimeline(R"({"duration": 300000, "tracks": [
      {"target": "n", "property": "position", "frames": [ {"frame": 0, "value": [0, 0]},
        {"frame": 200000, "value": [200000, 0]}, {"frame": 200010, "value": [5, 5]} ]} ]})");
    ASSERT_TRUE(original);
    // The clone outlives the timeline it was copied from.
    RefPtr<ActionTimeline> tl = original->clone();
    original = nullptr;
    root->runAction(tl);
    // The first stretch moves one unit a frame, so x equals the frame number. Frame 200005 is
    // halfway through the ten-frame return: x is (200000 + 5) / 2 = 100002.5 and y is 2.5. Frame
    // 250000 is past the last key and holds (5, 5).
    const struct {
        int frame;
        float x, y;
    } cases[] = {{0, 0, 0},           {1000, 1000, 0},           {150000, 150000, 0}, {199999, 199999, 0},
                 {200000, 200000, 0}, {200005, 100002.5f, 2.5f}, {250000, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        tl->gotoFrameAndPause(c.frame);
        // Neighbouring floats near 200000 are 1/64 apart, so the tolerance allows about three such
        // steps of rounding.
        EXPECT_NEAR(n->getPositionX(), c.x, 0.05f);
        EXPECT_NEAR(n->getPositionY(), c.y, 0.05f);
    }
    Director::getInstance()->reset();
}
