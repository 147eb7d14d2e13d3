// Quads whose bounds miss the renderer's visible area are not submitted:
// sprites, children of clipping nodes and stencil shapes alike.
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Panel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;

namespace {
struct NamingRenderer : Renderer {
    std::vector<std::string> drawn;
    void beginFrame() override { drawn.clear(); }
    void drawQuad(Texture* t, const Vertex[4]) override { drawn.push_back(t ? t->getName() : "solid"); }
    void beginStencil(float) override { drawn.push_back("stencil"); }
    void beginStencilContent(bool) override { drawn.push_back("content"); }
    void endStencil() override { drawn.push_back("end"); }
    void endFrame() override {}
};

RefPtr<Texture> square(const std::string& name)
{
    return Texture::createWithPixels(10, 10, std::vector<unsigned char>(400, 255), name);
}

struct CullingTest : ::testing::Test {
    RefPtr<Scene> scene = Scene::create();
    std::vector<RefPtr<Texture>> keep;
    Sprite* add(const std::string& name, Vec2 pos, Node* parent = nullptr)
    {
        keep.push_back(square(name));
        auto s = Sprite::createWithTexture(keep.back().get());
        s->setPosition(pos);
        (parent ? parent : scene.get())->addChild(s.get());
        return s.get();
    }
    std::vector<std::string> draw(bool cull)
    {
        NamingRenderer r;
        if (cull) r.setVisibleArea(Rect(0, 0, 100, 200));
        r.beginFrame();
        scene->visit(r, Affine::identity(), 1.0f);
        return r.drawn;
    }
};
} // namespace

// A 10 × 10 sprite centred at a position: which ones reach the backend.
TEST_F(CullingTest, OnlyQuadsTouchingTheVisibleAreaAreSubmitted)
{
    add("inside", {50, 100});
    add("straddlesLeftEdge", {-4, 100});
    add("touchesTopEdge", {50, 205});
    add("left", {-6, 100});
    add("above", {50, 206});
    add("farBelow", {50, -500});
    Sprite* turned = add("rotatedIntoView", {-7, 100}); // 45°: half-diagonal 7.07 > 7
    turned->setRotation(45);
    Sprite* big = add("scaledIntoView", {-30, 100});
    big->setScale(8);
    auto shifted = Node::create();
    scene->addChild(shifted.get());
    shifted->setPosition(-300, 0);
    add("parentMovesItOut", {50, 100}, shifted.get());

    EXPECT_EQ(draw(true), (std::vector<std::string>{"inside", "straddlesLeftEdge", "touchesTopEdge", "rotatedIntoView",
                                                    "scaledIntoView"}));
    EXPECT_EQ(draw(false).size(), 9u) << "without a visible area every quad is submitted";
}

TEST_F(CullingTest, ClippedContentAndStencilShapesAreCulledToo)
{
    auto clip = ClippingNode::create();
    scene->addChild(clip.get());
    keep.push_back(square("stencilOn"));
    auto stencil = Node::create();
    auto shapeOn = Sprite::createWithTexture(keep.back().get());
    shapeOn->setPosition(50, 50);
    stencil->addChild(shapeOn.get());
    keep.push_back(square("stencilOff"));
    auto shapeOff = Sprite::createWithTexture(keep.back().get());
    shapeOff->setPosition(500, 50);
    stencil->addChild(shapeOff.get());
    clip->setStencil(stencil.get());
    add("clippedOn", {50, 50}, clip.get());
    add("clippedOff", {50, 900}, clip.get());

    // A clipping panel wholly off screen shows nothing: not even its stencil.
    auto panel = Panel::create();
    panel->setClippingEnabled(true);
    panel->setContentSize(Size(50, 50));
    panel->setPosition(Vec2(0, 400));
    scene->addChild(panel.get());
    add("inOffscreenPanel", {10, 10}, panel.get());

    EXPECT_EQ(draw(true), (std::vector<std::string>{"stencil", "stencilOn", "content", "clippedOn", "end"}));
}

// A node with a cull radius is skipped as a whole (its subtree not even
// walked) only where none of its quads could show: it submits exactly what
// the quad test alone submits.
TEST_F(CullingTest, ACullRadiusSkipsOnlySubtreesThatCannotShow)
{
    struct Walked : Node {
        int* visits;
        explicit Walked(int* v) : visits(v) {}
        void visit(Renderer& r, const Affine& m, float o) override
        {
            ++*visits;
            Node::visit(r, m, o);
        }
    };
    int visits = 0;
    auto group = Node::create();
    scene->addChild(group.get());
    RefPtr<Walked> inner(new Walked(&visits));
    group->addChild(inner.get());
    add("child", {30, 0}, inner.get()); // reaches 35.4 from the group's origin
    Sprite* turned = add("turned", {0, 20}, group.get());
    turned->setRotation(30);
    group->setCullRadius(group->measureSubtreeRadius());
    EXPECT_NEAR(group->getCullRadius(), std::sqrt(35.0f * 35.0f + 5.0f * 5.0f), 0.5f);

    struct Case {
        Vec2 pos;
        float scale, rotation;
        bool walked;
    };
    for (const Case& c : {Case{{50, 100}, 1, 0, true}, Case{{-30, 100}, 1, 180, true}, Case{{-60, 100}, 1, 0, false},
                          Case{{50, 260}, 1, 90, false}, Case{{50, 260}, 4, 90, true}, Case{{160, -40}, 1, 0, false},
                          Case{{120, 100}, 1, 200, true}}) {
        group->setPosition(c.pos);
        group->setScale(c.scale);
        group->setRotation(c.rotation);
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << " x" << c.scale << " " << c.rotation << "°");
        group->setCullRadius(0);
        std::vector<std::string> quadTestOnly = draw(true);
        group->setCullRadius(group->measureSubtreeRadius());
        visits = 0;
        EXPECT_EQ(draw(true), quadTestOnly);
        EXPECT_EQ(visits, c.walked ? 1 : 0);
    }
}

namespace {
// Opens the two cull tests a subtree gets.
struct CullProbe : Node {
    bool full(const Renderer& r, const Affine& parent) const
    {
        return isCulled(r, parent * getNodeToParentTransform());
    }
    bool quick(const Renderer& r, const Affine& parent) const { return isSurelyCulled(r, parent); }
};
} // namespace

// The quick test (parent transform and origin only) may leave a subtree to
// the full one, but never skips one the full test would walk.
TEST(CullingQuickTest, NeverCullsWhatTheFullTestWouldWalk)
{
    NamingRenderer r;
    r.setVisibleArea(Rect(0, 0, 720, 1280));
    RefPtr<CullProbe> n(new CullProbe());
    n->setCullRadius(50);
    int quick = 0, full = 0;
    for (int i = 0; i < 4000; ++i) {
        // A spread of placements around the screen's edges, scaled, mirrored
        // and rotated, under a scrolled and scaled parent.
        const float x = static_cast<float>((i * 37) % 1100) - 200;
        const float y = static_cast<float>((i * 101) % 2000) - 360;
        n->setPosition(Vec2(x, y));
        n->setScale(i % 3 == 0 ? -1.0f : 1.0f + static_cast<float>(i % 5) * 0.3f,
                    1.0f - static_cast<float>(i % 4) * 0.2f);
        n->setRotation(static_cast<float>((i * 13) % 360));
        Affine parent = Affine::identity();
        parent.a = parent.d = 1.0f + static_cast<float>(i % 7) * 0.1f;
        parent.ty = static_cast<float>((i * 7) % 600) - 300;
        const bool isFull = n->full(r, parent);
        const bool isQuick = n->quick(r, parent);
        ASSERT_TRUE(!isQuick || isFull) << "placement " << i;
        quick += isQuick;
        full += isFull;
    }
    EXPECT_GT(quick, full / 2) << "the quick test should still catch most of what is far off";
    // An anchored node's origin is not its position: left to the full test.
    n->setContentSize(Size(10, 10));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(Vec2(-5000, -5000));
    EXPECT_FALSE(n->quick(r, Affine::identity()));
    EXPECT_TRUE(n->full(r, Affine::identity()));
}

// Without rotation the transform skips the trigonometry yet keeps every bit,
// the sign of a zero included (dumps print "-0").
TEST(NodeTransformTest, UnrotatedTransformKeepsEveryBit)
{
    auto n = Node::create();
    n->setScale(-2.0f, 3.0f);
    n->setPosition(Vec2(7, -9));
    n->setContentSize(Size(10, 4));
    n->setAnchorPoint(Vec2(0.5f, 0.25f));
    for (float deg : {0.0f, -0.0f}) {
        n->setRotation(deg);
        const Affine t = n->getNodeToParentTransform();
        float rad = -deg * 3.14159265358979f / 180.0f;
        const float sn = std::sin(rad), cs = std::cos(rad);
        EXPECT_EQ(std::signbit(t.b), std::signbit(sn * -2.0f)) << deg;
        EXPECT_EQ(std::signbit(t.c), std::signbit(-sn * 3.0f)) << deg;
        EXPECT_EQ(t.a, cs * -2.0f);
        EXPECT_EQ(t.d, cs * 3.0f);
    }
}
