/*
 * Tests the action classes by running them on nodes under the Director singleton. The fixture
 * resets the Director and runs a fresh scene holding one node; tests attach actions to a node and
 * advance frames with mainLoopStep. Results are read back from node properties, running-action
 * counts and variables written by callbacks. Expected frame numbers rest on 60 steps per second,
 * so 0.5 s means step 30. The Director is shared by the whole process, which is why it is reset
 * both before and after a test.
 */
#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace eng;

namespace {
struct ActionTest : ::testing::Test {
    void SetUp() override
    {
        // The reset comes before the new scene is run, so actions started by an earlier test in
        // this process cannot add to the counts checked here.
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::getInstance()->reset(); }
    static void step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoopStep();
    }
    // Steps until the node has no running action; returns the step count.
    int stepsUntilIdle(Node* n, int limit = 1000)
    {
        // The count is checked after each step, so the smallest result is 1, even for a node that
        // was idle at the call. -1 means the limit ran out and can match no expected count.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (n->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }
    RefPtr<Scene> scene;
    RefPtr<Node> node;
};
} // namespace

TEST_F(ActionTest, IntervalsFinishOnTheExpectedFrameAt60fps)
{
    // Durations that are not whole frames round up: 0.51 s is 30.6 frames and ends on step 31.
    // Whole ones must not gain a step through rounding, and a zero duration still needs one step
    // to be applied.
    struct Case {
        float duration;
        int steps;
    } cases[] = {{0.0f, 1}, {1.0f / 60, 1}, {0.1f, 6}, {0.5f, 30}, {0.51f, 31}, {1.0f, 60}, {2.0f, 120}};
    for (auto c : cases) {
        // Back to the origin, because a MoveTo that starts at its target would pass the position
        // check without moving.
        node->setPosition(0, 0);
        node->runAction(MoveTo::create(c.duration, Vec2(100, 50)));
        EXPECT_EQ(stepsUntilIdle(node), c.steps) << "duration " << c.duration;
        EXPECT_EQ(node->getPosition(), Vec2(100, 50)) << "duration " << c.duration;
    }
}

TEST_F(ActionTest, MoveToIsHalfWayAtHalfTimeAndExactAtTheEnd)
{
    node->runAction(MoveTo::create(0.5f, Vec2(60, 0)));
    // 15 of 30 frames give half of 60. After 29 frames the node is near 58, and only the 30th puts
    // it on the target, compared exactly.
    step(15);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    step(14);
    EXPECT_LT(node->getPositionX(), 60);
    step(1);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionTest, EachIntervalActionReachesItsEndValue)
{
    node->setPosition(10, 10);
    node->setRotation(350);
    // The parts run side by side and end on different frames: FadeTo on 6, MoveBy on 15, ScaleTo
    // and RotateTo on 30. The Spawn lasts as long as its longest part.
    node->runAction(Spawn::create(MoveBy::create(0.25f, Vec2(5, -5)), ScaleTo::create(0.5f, 2, 3),
                                  RotateTo::create(0.5f, 10), FadeTo::create(0.1f, 0)));
    step(6);
    EXPECT_EQ(node->getOpacity(), 0);
    // 6 + 24 = 30 steps. The MoveBy result must have held since frame 15: 10 + 5 and 10 - 5.
    step(24);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(15, 5));
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 3);
    EXPECT_NEAR(node->getRotation(), 370, 1e-3); // the short way: +20 degrees
}

TEST_F(ActionTest, SequenceFiresCallbacksOnTheRightFrame)
{
    std::string log;
    int frame = 0;
    // c is captured by copy because the parameter is gone once mark returns; frame is captured by
    // reference, so a callback logs the frame on which it fires.
    auto mark = [&](char c) { return CallFunc::create([&, c] { log += c + std::to_string(frame) + " "; }); };
    node->runAction(
        Sequence::create(DelayTime::create(0.5f), mark('a'), DelayTime::create(0.25f), mark('b'), mark('c')));
    // The loop counts with the captured variable itself. The steps past 45 would show a callback
    // that fires twice.
    for (frame = 1; frame <= 50; ++frame)
        step();
    // 0.5 s ends on frame 30 and 0.25 s more on frame 45. Instant actions use no frame of their
    // own, so c fires together with b.
    EXPECT_EQ(log, "a30 b45 c45 ");
}

TEST_F(ActionTest, SequenceOfInstantActionsRunsAllOnTheFirstStep)
{
    std::string log;
    // Hide must act before the next callback reads the visibility, hence "h"; Show then restores
    // it within the same step.
    node->runAction(Sequence::create(CallFunc::create([&] { log += "1"; }), Hide::create(),
                                     CallFuncN::create([&](Node* n) { log += n->isVisible() ? "v" : "h"; }),
                                     Show::create()));
    step();
    EXPECT_EQ(log, "1h");
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatAndRepeatForeverCountIterations)
{
    int n = 0, forever = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++n; })), 3));
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++forever; }))));
    // One iteration is 0.1 s, or 6 frames. After 17 steps two are complete (frame 12), and the
    // third ends on frame 18.
    step(17);
    EXPECT_EQ(n, 2);
    step(1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1); // the RepeatForever
    // 17 + 1 + 42 = 60 steps, which is ten iterations of 6 frames, while the finished Repeat stays
    // at 3.
    step(42);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(forever, 10);
}

TEST_F(ActionTest, EasingCurvesAreExactAtTheEnds)
{
    struct Curve {
        const char* name;
        float (*f)(float);
    } curves[] = {{"sineIn", ease::sineIn},
                  {"sineOut", ease::sineOut},
                  {"sineInOut", ease::sineInOut},
                  {"bounceOut", ease::bounceOut}};
    for (auto c : curves) {
        // Compared exactly, with no tolerance, since an eased action has to land on its end value
        // and not just near it.
        EXPECT_EQ(c.f(0), 0.0f) << c.name;
        EXPECT_EQ(c.f(1), 1.0f) << c.name;
        for (float t = 0.05f; t < 1; t += 0.05f) {
            EXPECT_GE(c.f(t), 0.0f) << c.name << " " << t;
            EXPECT_LE(c.f(t), 1.0f) << c.name << " " << t;
        }
    }
    EXPECT_NEAR(ease::sineInOut(0.5f), 0.5f, 1e-6);
    // At the midpoint an ease-in lags behind linear progress and an ease-out is ahead of it, so
    // swapped curves would fail here.
    EXPECT_LT(ease::sineIn(0.5f), 0.5f);
    EXPECT_GT(ease::sineOut(0.5f), 0.5f);
}

TEST_F(ActionTest, EasedActionsEndExactlyOnTheirFrame)
{
    // The spelled-out return type gives the lambdas one signature; as they capture nothing, each
    // converts to the same function pointer type.
    RefPtr<ActionInterval> (*wrap[])(ActionInterval*) = {
        [](ActionInterval* a) -> RefPtr<ActionInterval> { return EaseSineIn::create(a); },
        [](ActionInterval* a) -> RefPtr<ActionInterval> { return EaseSineOut::create(a); },
        [](ActionInterval* a) -> RefPtr<ActionInterval> { return EaseSineInOut::create(a); },
        [](ActionInterval* a) -> RefPtr<ActionInterval> { return EaseBounceOut::create(a); },
    };
    for (auto w : wrap) {
        node->setPosition(0, 0);
        // Easing bends the path but not the duration, so 0.5 s still takes 30 steps.
        node->runAction(w(MoveTo::create(0.5f, Vec2(0, 80))));
        EXPECT_EQ(stepsUntilIdle(node), 30);
        EXPECT_EQ(node->getPositionY(), 80);
    }
}

TEST_F(ActionTest, RemoveSelfRemovesTheTargetWithCleanup)
{
    bool after = false;
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    node->runAction(
        Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    // The raw pointer is valid only while the scene holds the node. It is last used after step 5,
    // one step before RemoveSelf runs on frame 6.
    Node* raw = node.get();
    node = nullptr; // only the scene owns it now
    step(5);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(raw->getNumberOfRunningActions(), 2);
    step(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after); // the cleanup stopped the rest of the sequence
    // The MoveBy had most of its second left, so an empty manager shows that the removal dropped
    // it along with the sequence.
    EXPECT_EQ(Director::getInstance()->getActionManager().size(), 0u);
}

TEST_F(ActionTest, CleanupStopsActionsAndCallbacksNeverFire)
{
    struct Case {
        const char* name;
        bool cleanup;
        bool fires;
    } cases[] = {{"with cleanup", true, false}, {"without cleanup, added again", false, true}};
    for (auto c : cases) {
        bool fired = false;
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { fired = true; })));
        // 3 of the 12 frames that the delay needs.
        step(3);
        scene->removeChild(n, c.cleanup);
        // More than the 9 frames left, so a detached node that was still being stepped would fire
        // here.
        step(20);
        EXPECT_FALSE(fired) << c.name; // not running: never stepped
        // Without cleanup the sequence resumes with its 9 remaining frames and fires within the
        // next 20. With cleanup there is nothing left to resume.
        scene->addChild(n);
        step(20);
        EXPECT_EQ(fired, c.fires) << c.name;
        scene->removeChild(n);
    }
}

TEST_F(ActionTest, CallbackMayRemoveItsNodeOrStartActions)
{
    int second = 0;
    bool moved = false;
    auto a = Node::create();
    scene->addChild(a);
    // The callback captures a raw pointer, because a RefPtr inside it would close an ownership
    // cycle of node, action and callback.
    Node* rawA = a.get();
    a->runAction(
        Sequence::create(CallFunc::create([rawA] { rawA->removeFromParent(); }), CallFunc::create([&] { ++second; })));
    // Leaves the scene as owner, so the first callback destroys the node while its own sequence is
    // being stepped. The second callback must then not run.
    a = nullptr;
    node->runAction(CallFunc::create([&] {
        // A zero-duration move and a callback both finish in one step, so the next frame is enough
        // to see the position and the flag.
        node->runAction(Sequence::create(MoveTo::create(0, Vec2(7, 7)), CallFunc::create([&] { moved = true; })));
    }));
    step();
    EXPECT_EQ(scene->getChildrenCount(), 1u); // `a` is gone (and destroyed)
    EXPECT_FALSE(moved);                      // started during the pass: runs next frame
    step();
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(moved);
    EXPECT_EQ(node->getPosition(), Vec2(7, 7));
}

TEST_F(ActionTest, StoppingASequenceMidwayStopsItsInnerAction)
{
    auto seq = Sequence::create(MoveTo::create(0.5f, Vec2(100, 0)), MoveTo::create(0.5f, Vec2(0, 0)));
    node->runAction(seq);
    step(10);
    node->stopAction(seq);
    // After 10 of 30 frames x is about 33. The position is recorded, so the check is for no
    // further movement and not for a given value.
    float x = node->getPositionX();
    step(10);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

namespace {
// Records its steps and its stop; says it is a timeline when asked to, so
// one node can hold both kinds the manager keeps apart.
struct OrderProbe : Action {
    // The probe keeps a reference to the vector, so the vector has to outlive it.
    OrderProbe(std::string n, bool timeline, std::vector<std::string>& log) : name(std::move(n)), tl(timeline), log(log)
    {
    }
    void step(float) override { log.push_back("step " + name); }
    // Never done, so a probe leaves the manager only by being stopped.
    bool isDone() const override { return false; }
    bool isTimeline() const override { return tl; }
    void stop() override
    {
        // Records first, then hands on to the base, so that probing does not replace what
        // Action::stop does.
        log.push_back("stop " + name);
        Action::stop();
    }
    std::string name;
    bool tl;
    std::vector<std::string>& log;
};
} // namespace

TEST_F(ActionTest, BothKindsKeepTheirStartOrderInLookupsAndRemoval)
{
    std::vector<std::string> log;
    // Returns an owning pointer, so a stopped probe stays alive and its address can still be
    // compared.
    auto make = [&](const char* name, bool timeline, int tag) {
        RefPtr<OrderProbe> p(new OrderProbe(name, timeline, log));
        p->setTag(tag);
        node->runAction(p.get());
        return p;
    };
    // The kinds alternate and each tag is shared by one of each, so start order and order by kind
    // give different answers.
    auto t1 = make("T1", true, 5);
    auto a1 = make("A1", false, 5);
    auto t2 = make("T2", true, 7);
    auto a2 = make("A2", false, 7);

    step();
    EXPECT_EQ(log, (std::vector<std::string>{"step A1", "step A2", "step T1", "step T2"})) << "actions, then timelines";
    // Lookup follows start order, not stepping order: T1 was started before A1, though A1 is
    // stepped first.
    EXPECT_EQ(node->getActionByTag(5), t1.get());
    EXPECT_EQ(node->getActionByTag(7), t2.get());
    log.clear();
    // Stops only the first match. A1 has the same tag and is found next.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), a1.get());
    node->stopAllActions();
    // The first entry comes from stopActionByTag, the other three from stopAllActions, in start
    // order across both kinds.
    EXPECT_EQ(log, (std::vector<std::string>{"stop T1", "stop A1", "stop T2", "stop A2"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(Director::getInstance()->getActionManager().size(), 0u);
}
