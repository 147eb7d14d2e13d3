// The frame queue between the walk and the backend: what it leaves out (the
// quads under a full-screen opaque one, clips that cut nothing), what it must
// keep, and that the picture comes out the same either way.
#include "engine/render/DrawQueue.h"

#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;

namespace {

constexpr float kW = 8, kH = 6; // the visible area

// Writes down every call it gets, quads by texture name.
struct CallLog : Renderer {
    std::vector<std::string> calls;
    CallLog() { setVisibleArea(Rect(0, 0, kW, kH)); }
    void beginFrame() override {}
    void drawQuad(Texture* t, const Vertex[4]) override { calls.push_back(t ? t->getName() : "solid"); }
    void drawMissingTexture(const Vertex[4], const std::string& name) override { calls.push_back("missing " + name); }
    void setBlendFunc(const BlendFunc& b) override { calls.push_back(b.isNormal() ? "normal" : "blend"); }
    void beginStencil(float) override { calls.push_back("stencil"); }
    void beginStencilContent(bool inverted) override { calls.push_back(inverted ? "outside" : "inside"); }
    void endStencil() override { calls.push_back("end"); }
    void endFrame() override {}
};

RefPtr<Texture> image(const std::string& name, unsigned char alpha, int w = 2, int h = 2)
{
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, alpha);
    return Texture::createWithPixels(w, h, px, name);
}

// An upright quad from (x0, y0) to (x1, y1).
struct Quad {
    Vertex v[4];
    Quad(float x0, float y0, float x1, float y1, unsigned char alpha = 255, Color3B rgb = Color3B(255, 255, 255))
    {
        const Color4B c(rgb.r, rgb.g, rgb.b, alpha);
        v[0] = {x0, y0, 0, 1, c};
        v[1] = {x1, y0, 1, 1, c};
        v[2] = {x0, y1, 0, 0, c};
        v[3] = {x1, y1, 1, 0, c};
    }
};

Quad screen()
{
    return Quad(0, 0, kW, kH);
}

std::vector<std::string> replayed(DrawQueue& q, CallLog& log)
{
    log.calls.clear();
    q.replay(log);
    return log.calls;
}

} // namespace

// A quad between two others, each case saying whether it hides the first.
TEST(DrawQueue, QuadsUnderAFullScreenOpaqueQuadAreDropped)
{
    RefPtr<Texture> opaque = image("opaque", 255), glass = image("glass", 254), small = image("small", 255);
    Quad turned = screen(); // a quarter turn: the same corners, in another order
    turned.v[0] = {kW, 0, 0, 1, Color4B(255, 255, 255, 255)};
    turned.v[1] = {kW, kH, 1, 1, Color4B(255, 255, 255, 255)};
    turned.v[2] = {0, 0, 0, 0, Color4B(255, 255, 255, 255)};
    turned.v[3] = {0, kH, 1, 0, Color4B(255, 255, 255, 255)};
    Quad oneCornerTranslucent = screen();
    oneCornerTranslucent.v[3].color.a = 254;
    Quad skewed = Quad(-1, -1, kW + 1, kH + 1);
    skewed.v[3].x += 0.5f;
    const struct {
        const char* what;
        Texture* tex;
        Quad quad;
        bool additive, clipped, culling, hides;
    } cases[] = {
        {"an opaque image over the screen", opaque.get(), screen(), false, false, true, true},
        {"a solid colour, tinted", nullptr, Quad(0, 0, kW, kH, 255, Color3B(10, 20, 30)), false, false, true, true},
        {"larger than the screen", opaque.get(), Quad(-50, -50, kW + 50, kH + 50), false, false, true, true},
        {"turned a quarter", opaque.get(), turned, false, false, true, true},
        {"mirrored", opaque.get(), Quad(kW, 0, 0, kH), false, false, true, true},
        {"a translucent image", glass.get(), screen(), false, false, true, false},
        {"at vertex alpha 254", opaque.get(), Quad(0, 0, kW, kH, 254), false, false, true, false},
        {"one corner translucent", opaque.get(), oneCornerTranslucent, false, false, true, false},
        {"a pixel short", opaque.get(), Quad(0, 0, kW, kH - 1), false, false, true, false},
        {"skewed", opaque.get(), skewed, false, false, true, false},
        {"blending additively", opaque.get(), screen(), true, false, true, false},
        {"inside a clip", opaque.get(), screen(), false, true, true, false},
        {"for a renderer that does not cull", opaque.get(), screen(), false, false, false, false},
    };
    for (const auto& c : cases) {
        CallLog log;
        if (!c.culling) log.clearVisibleArea();
        DrawQueue q;
        q.begin(log);
        q.drawQuad(small.get(), Quad(1, 1, 2, 2).v);
        if (c.clipped) {
            q.beginStencil(1.0f);
            q.drawQuad(nullptr, Quad(0, 0, 4, 4).v);
            q.beginStencilContent(false);
        }
        if (c.additive) q.setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::One});
        q.drawQuad(c.tex, c.quad.v);
        std::vector<std::string> calls = replayed(q, log);
        const std::string cover = c.tex ? c.tex->getName() : "solid";
        EXPECT_EQ(calls.front(), c.hides ? cover : "small") << c.what;
        EXPECT_EQ(calls.back(), cover) << c.what;
    }
}

// What was drawn before the cover goes, however it was nested or blended;
// what comes after it stays, and so does the blend pair in force.
TEST(DrawQueue, EverythingBeforeTheCoverGoesAndWhatFollowsStays)
{
    RefPtr<Texture> bg = image("bg", 255), fish = image("fish", 128);
    CallLog log;
    DrawQueue q;
    q.begin(log);
    q.drawQuad(fish.get(), Quad(1, 1, 2, 2).v);
    q.setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::One});
    q.drawQuad(fish.get(), Quad(1, 1, 2, 2).v);
    q.setBlendFunc(BlendFunc());
    q.beginStencil(0.5f);
    q.drawQuad(fish.get(), Quad(0, 0, 3, 3).v);
    q.beginStencilContent(true);
    q.drawMissingTexture(Quad(1, 1, 2, 2).v, "gone.png");
    q.endStencil();
    q.drawQuad(bg.get(), screen().v);
    q.setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::One});
    q.drawQuad(fish.get(), Quad(1, 1, 2, 2).v);
    q.drawMissingTexture(Quad(1, 1, 2, 2).v, "lost.png");
    EXPECT_EQ(replayed(q, log), (std::vector<std::string>{"bg", "blend", "fish", "missing lost.png"}));

    // A new frame starts empty and blending normally.
    q.begin(log);
    q.drawQuad(bg.get(), screen().v);
    EXPECT_EQ(replayed(q, log), (std::vector<std::string>{"bg"}));
}

// A clip whose one shape keeps every visible pixel is left out (its content
// drawn unclipped, and a cover inside it drops what came before); any other
// clip stays as it was.
TEST(DrawQueue, ClipsThatCutNothingAreLeftOut)
{
    RefPtr<Texture> opaque = image("opaque", 255), glass = image("glass", 100), bg = image("bg", 255);
    const struct {
        const char* what;
        Texture* shape;
        Quad quad;
        float threshold;
        bool inverted, secondShape, leftOut;
    } cases[] = {
        {"a solid rectangle over the screen", nullptr, screen(), 1.0f, false, false, true},
        {"a translucent one, every pixel taken", nullptr, Quad(0, 0, kW, kH, 10), 1.0f, false, false, true},
        {"an opaque image above a threshold", opaque.get(), screen(), 0.5f, false, false, true},
        {"a translucent image above a threshold", glass.get(), screen(), 0.5f, false, false, false},
        {"a pixel short", nullptr, Quad(0, 0, kW - 1, kH), 1.0f, false, false, false},
        {"inverted", nullptr, screen(), 1.0f, true, false, false},
        {"with a second shape", nullptr, screen(), 1.0f, false, true, false},
    };
    for (const auto& c : cases) {
        CallLog log;
        DrawQueue q;
        q.begin(log);
        q.drawQuad(glass.get(), Quad(1, 1, 2, 2).v);
        q.beginStencil(c.threshold);
        q.drawQuad(c.shape, c.quad.v);
        if (c.secondShape) q.drawQuad(nullptr, Quad(1, 1, 2, 2).v);
        q.beginStencilContent(c.inverted);
        q.drawQuad(bg.get(), screen().v);
        q.endStencil();
        std::vector<std::string> calls = replayed(q, log);
        if (c.leftOut) {
            EXPECT_EQ(calls, (std::vector<std::string>{"bg"})) << c.what;
        } else {
            ASSERT_EQ(calls.size(), c.secondShape ? 7u : 6u) << c.what;
            EXPECT_EQ(calls[0], "glass") << c.what;
            EXPECT_EQ(calls[1], "stencil") << c.what;
            EXPECT_EQ(calls.back(), "end") << c.what;
        }
    }
}

// Nested clips: an inner clip left out inside a kept one ends cleanly, and
// the outer clip still keeps a cover inside it from dropping anything.
TEST(DrawQueue, NestedClipsStayBalanced)
{
    RefPtr<Texture> bg = image("bg", 255);
    CallLog log;
    DrawQueue q;
    q.begin(log);
    q.beginStencil(1.0f);
    q.drawQuad(nullptr, Quad(0, 0, 4, 4).v);
    q.beginStencilContent(false);
    q.drawQuad(bg.get(), Quad(1, 1, 2, 2).v);
    q.beginStencil(1.0f);
    q.drawQuad(nullptr, screen().v);
    q.beginStencilContent(false);
    q.drawQuad(bg.get(), screen().v);
    q.endStencil();
    q.endStencil();
    EXPECT_EQ(replayed(q, log), (std::vector<std::string>{"stencil", "solid", "inside", "bg", "bg", "end"}));
}

// The same frame drawn straight into the software rasteriser and through
// the queue: the same pixels, from fewer quads.
TEST(DrawQueue, PictureIsTheSameThroughTheQueue)
{
    const int w = 16, h = 12;
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (i % 4 == 3) ? 255 : static_cast<unsigned char>(i * 7);
    RefPtr<Texture> bg = Texture::createWithPixels(w, h, px, "bg");
    RefPtr<Texture> glass = image("glass", 90, 3, 3);
    auto frame = [&](Renderer& r) {
        r.drawQuad(glass.get(), Quad(0, 0, kW, kH).v);
        r.beginStencil(1.0f);
        r.drawQuad(nullptr, Quad(-1, -1, kW + 1, kH + 1).v);
        r.beginStencilContent(false);
        r.drawQuad(nullptr, Quad(2, 2, 5, 5, 255, Color3B(200, 0, 0)).v);
        r.drawQuad(bg.get(), Quad(0, 0, kW, kH, 255, Color3B(250, 200, 150)).v);
        r.drawQuad(glass.get(), Quad(1, 0.5f, 6.3f, 4.7f, 200).v);
        r.beginStencil(0.5f);
        r.drawQuad(glass.get(), Quad(2, 1, 5, 4).v);
        r.beginStencilContent(true);
        r.drawQuad(nullptr, Quad(0, 0, 7, 5, 120, Color3B(0, 90, 255)).v);
        r.endStencil();
        r.endStencil();
    };
    SoftwareRenderer direct(static_cast<int>(kW * 2), static_cast<int>(kH * 2), 2, 2);
    direct.beginFrame();
    frame(direct);
    direct.endFrame();

    SoftwareRenderer queued(static_cast<int>(kW * 2), static_cast<int>(kH * 2), 2, 2);
    DrawQueue q;
    queued.beginFrame();
    q.begin(queued);
    frame(q);
    q.replay(queued);
    queued.endFrame();

    EXPECT_EQ(queued.pixels(), direct.pixels());
    EXPECT_EQ(direct.quadCount(), 7);
    EXPECT_EQ(queued.quadCount(), 4); // the first three are hidden or clip nothing
}

// The director draws its scene through the queue: under a full-screen opaque
// sprite, the sprite before it never reaches the backend.
TEST(DrawQueue, TheDirectorDrawsThroughIt)
{
    Director* d = Director::getInstance();
    d->reset();
    RefPtr<Texture> fish = image("fish", 128), sky = image("sky", 255, 8, 6);
    auto scene = Scene::create();
    auto under = Sprite::createWithTexture(fish.get());
    under->setPosition(4, 3);
    scene->addChild(under.get());
    auto cover = Sprite::createWithTexture(sky.get());
    cover->setPosition(kW / 2, kH / 2);
    scene->addChild(cover.get());
    SoftwareRenderer r(static_cast<int>(kW), static_cast<int>(kH), 1, 1);
    d->setRenderer(&r);
    d->runWithScene(scene.get());
    d->mainLoopStep();
    EXPECT_EQ(r.quadCount(), 1);
    cover->setPosition(kW / 2 + 1, kH / 2); // one column of the screen left uncovered
    d->mainLoopStep();
    EXPECT_EQ(r.quadCount(), 2);
    d->setRenderer(nullptr);
    d->reset();
}
