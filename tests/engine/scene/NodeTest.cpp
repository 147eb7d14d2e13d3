/*
 * Checks the node tree by its behaviour: who owns a child, how siblings are ordered, when update
 * runs, and how transforms combine and are kept between reads. The fixture resets the shared
 * Director and runs an empty scene before each test, so a node added to that scene is part of a
 * running tree. Time passes only through explicit main loop steps. Probe reports through pointers
 * to the test's own locals, so a result can still be read once the node is gone.
 */
#include "engine/scene/Node.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace eng;

namespace {
// Counts updates and records destruction, to show order and cleanup.
struct Probe : Node {
    // Both pointers belong to the test and must outlive the probe. The destructor accepts a null
    // destroyed, but update writes through updates unchecked.
    int* updates;
    bool* destroyed;
    Probe(int* u, bool* d) : updates(u), destroyed(d) {}
    ~Probe() override
    {
        if (destroyed) *destroyed = true;
    }
    void update(float) override { ++*updates; }
};

struct NodeTest : ::testing::Test {
    void SetUp() override
    {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }
    RefPtr<Scene> scene;
};
} // namespace

TEST_F(NodeTest, ParentOwnsChildAndRemovalReleasesIt)
{
    int updates = 0;
    bool destroyed = false;
    {
        // The inner scope ends the test's own reference, so the count of 1 read afterwards is the
        // scene's, and removing the child must destroy it.
        RefPtr<Probe> p(new Probe(&updates, &destroyed));
        scene->addChild(p, 0, "probe");
    }
    EXPECT_EQ(scene->getChildByName("probe")->getReferenceCount(), 1);
    scene->removeChildByName("probe");
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, ChildrenSortByZStableAmongEqual)
{
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    scene->addChild(a, 1, "a");
    scene->addChild(b, 0, "b");
    scene->addChild(c, 1, "c");
    scene->addChild(d, -1, "d");
    std::string order;
    for (auto& n : scene->getChildren())
        order += n->getName();
    // d (-1) and b (0) come first; a and c tie at 1 and keep the order they were added in.
    EXPECT_EQ(order, "dbac");
}

TEST_F(NodeTest, UpdateRunsOnlyWhileScheduledAndRunning)
{
    int updates = 0;
    RefPtr<Probe> p(new Probe(&updates, nullptr));
    p->scheduleUpdate();
    Director::getInstance()->mainLoopStep();
    EXPECT_EQ(updates, 0); // not in the running scene yet
    scene->addChild(p);
    Director::getInstance()->mainLoopStep();
    Director::getInstance()->mainLoopStep();
    EXPECT_EQ(updates, 2);
    scene->removeChild(p, false); // without cleanup: stays scheduled
    EXPECT_TRUE(p->isUpdateScheduled());
    // Added back so that a second removal, now with cleanup, can show the schedule being dropped.
    scene->addChild(p);
    scene->removeChild(p, true);
    EXPECT_FALSE(p->isUpdateScheduled());
}

TEST_F(NodeTest, WorldTransformAppliesAnchorScaleRotation)
{
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90); // clockwise
    auto child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    child->setScale(2);
    parent->addChild(child);
    // The anchor lands on the child's position, (10, 0) in the parent, whatever the child's scale.
    // Turning that 90 degrees clockwise gives (0, -10), and the parent's (100, 100) makes it (100,
    // 90).
    Vec2 w = child->convertToWorldSpace(Vec2(5, 10)); // the anchor
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, 90, 1e-3);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
}

// The transform is kept between reads: whatever changes after one read is
// in the next, exactly as a node given those values afresh has it.
TEST_F(NodeTest, KeptTransformFollowsEveryChange)
{
    using Change = std::function<void(Node&)>;
    const std::pair<const char*, Change> changes[] = {
        {"position", [](Node& n) { n.setPosition(12.5f, -7); }},
        {"position x", [](Node& n) { n.setPositionX(3); }},
        {"position y", [](Node& n) { n.setPositionY(-40); }},
        {"anchor", [](Node& n) { n.setAnchorPoint(Vec2(0.25f, 1)); }},
        {"size", [](Node& n) { n.setContentSize(Size(64, 30)); }},
        {"scale", [](Node& n) { n.setScale(1.5f); }},
        {"scale x y", [](Node& n) { n.setScale(-1, 0.5f); }},
        {"scale x", [](Node& n) { n.setScaleX(-2); }},
        {"scale y", [](Node& n) { n.setScaleY(3); }},
        {"rotation", [](Node& n) { n.setRotation(33); }},
        {"rotation back to 0", [](Node& n) { n.setRotation(0); }},
    };
    auto kept = Node::create();
    kept->setContentSize(Size(10, 20));
    kept->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Starts with the size and anchor already given to the kept node, so replaying the list builds
    // an equal one.
    std::vector<Change> sofar = {[](Node& n) {
        n.setContentSize(Size(10, 20));
        n.setAnchorPoint(Vec2(0.5f, 0.5f));
    }};
    for (const auto& [what, change] : changes) {
        (void)kept->getNodeToParentTransform();
        // The read just before this fills the kept transform; without it, a setter that failed to
        // mark it stale would go unnoticed.
        change(*kept);
        sofar.push_back(change);
        auto fresh = Node::create();
        for (const Change& c : sofar)
            c(*fresh);
        const Affine a = kept->getNodeToParentTransform(), b = fresh->getNodeToParentTransform();
        // Compared exactly, with no tolerance: both nodes hold the same values, so the same
        // arithmetic must give the same bits.
        EXPECT_TRUE(a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty) << what;
    }
}
