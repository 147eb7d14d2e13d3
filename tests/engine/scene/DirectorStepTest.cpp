// A loop catching up several steps runs each step's logic and draws once.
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
