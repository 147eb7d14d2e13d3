#include "engine/scene/Node.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
// Counts updates and records destruction, to show order and cleanup.
struct Probe : Node {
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
    Vec2 w = child->convertToWorldSpace(Vec2(5, 10)); // the anchor
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, 90, 1e-3);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
}
