// A loop catching up several steps runs each step's logic and draws once.
#include "engine/action/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
struct FrameCounter : Renderer {
    int frames = 0;
    void beginFrame() override { ++frames; }
    void drawQuad(Texture*, const Vertex[4]) override {}
    void beginStencil(float) override {}
    void beginStencilContent(bool) override {}
    void endStencil() override {}
    void endFrame() override {}
};
struct Ticker : Node {
    int updates = 0;
    void update(float) override { ++updates; }
};
} // namespace

TEST(DirectorStep, StepsWithoutDrawingRunTheLogicAndDrawNothing)
{
    Director* d = Director::getInstance();
    d->reset();
    auto scene = Scene::create();
    RefPtr<Ticker> ticker(new Ticker());
    scene->addChild(ticker.get());
    ticker->scheduleUpdate();
    d->runWithScene(scene.get());
    FrameCounter r;
    d->setRenderer(&r);
    const uint64_t before = d->getTotalFrames();

    for (int i = 0; i < 3; ++i)
        d->stepWithoutDrawing();
    d->drawScene();
    EXPECT_EQ(ticker->updates, 3);
    EXPECT_EQ(d->getTotalFrames() - before, 3u);
    EXPECT_EQ(r.frames, 1);

    d->mainLoopStep(); // one step, one drawing
    EXPECT_EQ(ticker->updates, 4);
    EXPECT_EQ(r.frames, 2);
    d->setRenderer(nullptr);
    d->reset();
}

namespace {
// Records where a moving node was when each kind of update ran.
struct Follower : Node {
    Node* target = nullptr;
    float seenBefore = -1, seenAfter = -1;
    void update(float) override { seenBefore = target->getPositionX(); }
    void updateAfterActions(float) override { seenAfter = target->getPositionX(); }
};
} // namespace

// An update scheduled after the actions sees the frame's movement; one
// scheduled before them sees the previous frame's; cleanup stops both.
TEST(DirectorStep, UpdatesAfterActionsSeeTheFramesMovement)
{
    Director* d = Director::getInstance();
    d->reset();
    auto scene = Scene::create();
    RefPtr<Node> mover = Node::create();
    RefPtr<Follower> follower(new Follower());
    follower->target = mover.get();
    scene->addChild(mover.get());
    scene->addChild(follower.get());
    follower->scheduleUpdate();
    follower->scheduleUpdateAfterActions();
    d->runWithScene(scene.get());
    d->stepWithoutDrawing(); // the scene enters
    mover->runAction(MoveBy::create(10.0f, Vec2(600, 0)));

    d->stepWithoutDrawing();
    EXPECT_FLOAT_EQ(follower->seenBefore, 0.0f);
    EXPECT_FLOAT_EQ(follower->seenAfter, 1.0f);
    d->stepWithoutDrawing();
    EXPECT_FLOAT_EQ(follower->seenBefore, 1.0f);
    EXPECT_FLOAT_EQ(follower->seenAfter, 2.0f);

    follower->cleanup();
    d->stepWithoutDrawing();
    EXPECT_FLOAT_EQ(follower->seenAfter, 2.0f);
    d->reset();
}
