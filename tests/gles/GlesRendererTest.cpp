// The GLES2 renderer draws what the software rasteriser draws: sprites
// rotated, scaled, mirrored, tinted and faded, z-order, premultiplied
// alpha filtered linearly, the blend pairs of particle files, and clipping
// nested several levels deep, inverted or not.
#include "GlesTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace eng;
using namespace glestest;

namespace {

// Every pixel distinct in colour, alpha falling from 255 (left) to 0
// (right): sampling, orientation and blending all show.
RefPtr<Texture> gradient(int w, int h)
{
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(255 * x / (w - 1));
            p[1] = static_cast<unsigned char>(255 * y / (h - 1));
            p[2] = static_cast<unsigned char>((x * 37 + y * 91) % 256);
            p[3] = static_cast<unsigned char>(255 - 255 * x / (w - 1));
        }
    Texture::premultiply(px);
    return Texture::createWithPixels(w, h, px, "gradient");
}

RefPtr<Texture> solid(Color4B c, int w = 4, int h = 4)
{
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    Texture::premultiply(px);
    return Texture::createWithPixels(w, h, px, "solid");
}

// Opaque inside a circle, fading to transparent over its rim.
RefPtr<Texture> disc(int size)
{
    std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4, 255);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r; // 0 centre … 1 rim
            float a = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<unsigned char>(a * 255);
        }
    Texture::premultiply(px);
    return Texture::createWithPixels(size, size, px, "disc");
}

// A sprite drawn with a blend pair of its own.
struct BlendedSprite : Sprite {
    BlendFunc blend;
    void draw(Renderer& r, const Affine& m, float opacity) override
    {
        r.setBlendFunc(blend);
        Sprite::draw(r, m, opacity);
        r.setBlendFunc(BlendFunc());
    }
};

struct Scenes {
    std::vector<RefPtr<Texture>> keep;
    Texture* tex(RefPtr<Texture> t)
    {
        keep.push_back(t);
        return t.get();
    }
    static Sprite* add(Node* parent, Texture* t, Vec2 pos, int z = 0)
    {
        auto s = Sprite::createWithTexture(t);
        s->setPosition(pos);
        parent->addChild(s.get(), z);
        return s.get();
    }

    // Design space 200 × 200.
    void transforms(Scene* root)
    {
        Texture* g = tex(gradient(16, 8));
        Sprite* s = add(root, g, {50, 150});
        s->setScale(4.5f, 3.0f);
        s = add(root, g, {150, 150});
        s->setScale(-4, 4); // mirrored
        s->setRotation(30);
        s = add(root, g, {60, 60});
        s->setScale(3.5f, -5);
        s->setRotation(-75);
        // Faded parent, tinted child: opacity cascades, colour multiplies.
        auto parent = Node::create();
        parent->setOpacity(150);
        parent->setCascadeOpacityEnabled(true);
        root->addChild(parent.get());
        s = add(parent.get(), tex(solid(Color4B(255, 255, 255, 255))), {150, 60});
        s->setScale(12);
        s->setColor(Color3B(255, 160, 40));
        s->setOpacity(200);
        // z-order: drawn in z order, not in the order added.
        add(root, tex(solid(Color4B(0, 200, 0, 255))), {110, 100}, 3)->setScale(10);
        add(root, tex(solid(Color4B(200, 0, 0, 255))), {95, 90}, 2)->setScale(10);
        add(root, tex(solid(Color4B(0, 0, 200, 180))), {125, 110}, 1)->setScale(10);
        // An untextured, half-opaque veil over everything at the bottom.
        auto veil = Sprite::create();
        veil->setContentSize(Size(200, 30));
        veil->setPosition(100, 15);
        veil->setColor(Color3B(90, 200, 255));
        veil->setOpacity(128);
        root->addChild(veil.get(), 10);
    }

    // Each blend pair a particle file may name, over a gradient.
    void blending(Scene* root)
    {
        add(root, tex(gradient(20, 20)), {100, 100})->setScale(10);
        const BlendFunc pairs[] = {
            {BlendFactor::One, BlendFactor::One},
            {BlendFactor::DstColor, BlendFactor::Zero},
            {BlendFactor::One, BlendFactor::OneMinusSrcColor},
            {BlendFactor::OneMinusDstColor, BlendFactor::One},
            {BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha},
            {BlendFactor::SrcColor, BlendFactor::OneMinusDstAlpha},
        };
        Texture* dot = tex(disc(32));
        for (size_t i = 0; i < std::size(pairs); ++i) {
            RefPtr<BlendedSprite> s(new BlendedSprite());
            s->setTexture(dot);
            s->blend = pairs[i];
            s->setColor(Color3B(255, 180, 60));
            s->setOpacity(200);
            s->setScale(1.5f);
            s->setPosition(40.0f + 60.0f * static_cast<float>(i % 3), 60.0f + 80.0f * static_cast<float>(i / 3));
            root->addChild(s.get());
        }
    }

    // Three clipping levels, the middle one inverted, then a sibling clip
    // after them: each level's stencil bit must be set and cleared alone.
    void nestedClipping(Scene* root)
    {
        Texture* floor = tex(gradient(20, 20));
        add(root, floor, {100, 100})->setScale(10);

        auto outerStencil = Sprite::createWithTexture(tex(disc(64)));
        outerStencil->setPosition(100, 110);
        outerStencil->setScale(2.6f);
        auto outer = ClippingNode::create(outerStencil.get());
        outer->setAlphaThreshold(0.5f);
        root->addChild(outer.get());
        add(outer.get(), tex(solid(Color4B(30, 60, 200, 255))), {100, 100})->setScale(50);

        // Inverted: a rotated gradient whose alpha crosses the threshold
        // part way across cuts a hole with a straight, slanted edge.
        auto holeStencil = Sprite::createWithTexture(tex(gradient(16, 16)));
        holeStencil->setPosition(90, 100);
        holeStencil->setScale(5);
        holeStencil->setRotation(20);
        auto middle = ClippingNode::create(holeStencil.get());
        middle->setInverted(true);
        middle->setAlphaThreshold(0.3f);
        outer->addChild(middle.get());
        add(middle.get(), tex(solid(Color4B(240, 240, 40, 200))), {100, 100})->setScale(50);

        // Threshold 1: the stencil's whole quad counts, transparent or not.
        auto boxStencil = Sprite::createWithTexture(tex(solid(Color4B(0, 0, 0, 0), 8, 8)));
        boxStencil->setPosition(120, 130);
        boxStencil->setScale(6);
        auto inner = ClippingNode::create(boxStencil.get());
        inner->setAlphaThreshold(1.0f);
        middle->addChild(inner.get());
        add(inner.get(), tex(solid(Color4B(250, 20, 120, 255))), {100, 100})->setScale(50);

        auto siblingStencil = Sprite::createWithTexture(tex(disc(32)));
        siblingStencil->setPosition(40, 40);
        auto sibling = ClippingNode::create(siblingStencil.get());
        sibling->setAlphaThreshold(0.05f);
        root->addChild(sibling.get());
        add(sibling.get(), tex(solid(Color4B(255, 255, 255, 255))), {100, 100})->setScale(50);
    }
};

struct GlesRendererTest : GlesFixture {
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override
    {
        GlesFixture::TearDown();
        Director::getInstance()->reset();
    }
};

} // namespace

TEST_F(GlesRendererTest, DrawsWhatTheSoftwareRasteriserDraws)
{
    struct Case {
        const char* name;
        void (Scenes::*build)(Scene*);
        int w, h;
        // Pixels per design point; chosen so no texel edge falls exactly on
        // a pixel centre, where either neighbour is a right answer.
        float scale;
    };
    const Case cases[] = {
        {"transforms", &Scenes::transforms, 200, 200, 1.0f},
        {"transforms_scaled", &Scenes::transforms, 300, 300, 1.5f},
        {"nested_clipping", &Scenes::nestedClipping, 200, 200, 1.0f},
        {"nested_clipping_scaled", &Scenes::nestedClipping, 140, 140, 0.7f},
        {"blending", &Scenes::blending, 200, 200, 1.0f},
        {"blending_scaled", &Scenes::blending, 300, 300, 1.5f},
    };
    ASSERT_NO_FATAL_FAILURE(open(300, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenes scenes;
        auto root = Scene::create();
        (scenes.*c.build)(root.get());
        Picture soft = software(*root, c.w, c.h, c.scale);
        renderer->setViewport(0, 0, c.w, c.h);
        Picture gles = draw(*renderer, *root, c.w, c.h, c.scale);
        // Rasterisation rules may place an edge pixel differently; colours
        // may round differently by a step or two.
        Difference d = compare(gles, soft, 3);
        EXPECT_LE(d.pixels, c.w * c.h / 200) << d.where();
        if (HasFailure()) keep(gles, soft, c.name);
    }
}

TEST_F(GlesRendererTest, ComparisonNoticesAWrongPicture)
{
    // The comparison itself must fail on a real fault: a clipping level
    // drawn uninverted changes far more than the edge allowance.
    ASSERT_NO_FATAL_FAILURE(open(200, 200));
    Scenes scenes;
    auto root = Scene::create();
    scenes.nestedClipping(root.get());
    Picture soft = software(*root, 200, 200, 1.0f);
    auto* middle = static_cast<ClippingNode*>(root->getChildren()[1]->getChildren()[1].get());
    middle->setInverted(false);
    Picture gles = draw(*renderer, *root, 200, 200, 1.0f);
    EXPECT_GT(compare(gles, soft, 3).pixels, 200 * 200 / 20);
}

TEST_F(GlesRendererTest, SpritesOfOnePageShareADrawCall)
{
    ASSERT_NO_FATAL_FAILURE(open(100, 100));
    auto a = solid(Color4B(255, 0, 0, 255)), b = solid(Color4B(0, 255, 0, 255));
    // Too big for an atlas page: a texture of its own.
    auto big = solid(Color4B(0, 0, 255, 255), 1100, 4);
    // A downloaded picture, small but short-lived: a texture of its own too.
    auto download = solid(Color4B(0, 0, 255, 255), 100, 4);
    download->setShortLived(true);
    // 50 of a, one other above them all, 50 more of a above that: small
    // images share a page and one draw; a texture of its own splits the run.
    struct Case {
        Texture* middle;
        int draws;
    };
    for (Case c : {Case{b.get(), 1}, Case{big.get(), 3}, Case{download.get(), 3}}) {
        auto root = Scene::create();
        for (int i = 0; i < 101; ++i)
            Scenes::add(root.get(), i == 50 ? c.middle : a.get(), {static_cast<float>(i % 100), 50.0f}, i);
        Picture p = draw(*renderer, *root, 100, 100, 1.0f);
        EXPECT_EQ(renderer->quadCount(), 101);
        EXPECT_EQ(renderer->batchCount(), c.draws);
        // At x 10 the strips lie over the small red images.
        const unsigned char* px = &p.rgba[(49 * 100 + 10) * 4];
        const bool strip = c.middle != b.get();
        EXPECT_EQ(px[0], strip ? 0 : 255);
        EXPECT_EQ(px[2], strip ? 255 : 0);
    }
}

TEST_F(GlesRendererTest, SurfaceHasTheGamesFrameBufferAttributes)
{
    ASSERT_NO_FATAL_FAILURE(open(16, 16));
    EXPECT_EQ(egl.configBits(), "8 8 8 8 24 8"); // r g b a, depth, stencil
}

TEST_F(GlesRendererTest, OffscreenReadBackIsTheRenderersPicture)
{
    // A host helper reads the surface without the renderer: same rows,
    // same order (row 0 at the top).
    ASSERT_NO_FATAL_FAILURE(open(200, 200));
    Scenes scenes;
    auto root = Scene::create();
    scenes.transforms(root.get());
    Picture gles = draw(*renderer, *root, 200, 200, 1.0f);
    EXPECT_EQ(egl.readPixels(), gles.rgba);
    EXPECT_EQ(compare(gles, software(*root, 200, 200, 1.0f), 3).pixels, 0);
}

// A surface without stencil bits: logged once; rectangular clips (nested,
// intersecting) become scissor boxes and match the software rasteriser; a
// clip that is no rectangle is drawn unclipped, logged once.
TEST_F(GlesRendererTest, WithoutStencilBitsRectangularClipsBecomeScissorBoxes)
{
    std::vector<std::string> lines;
    LogSink old = setLogSink([&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(egl.open(200, 200, 0)) << egl.error();
    EXPECT_EQ(egl.configBits().substr(egl.configBits().size() - 2), " 0");
    renderer = std::make_unique<GlesRenderer>();
    ASSERT_TRUE(renderer->isReady());
    auto stencilLines = [&](const char* what) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_EQ(stencilLines("no stencil bits"), 1);

    Scenes scenes;
    auto root = Scene::create();
    Texture* floor = scenes.tex(gradient(20, 20));
    Scenes::add(root.get(), floor, {100, 100})->setScale(10);
    auto box = [](float x, float y, float w, float h) {
        auto s = Sprite::create();
        s->setContentSize(Size(w, h));
        s->setPosition(x, y);
        return s;
    };
    auto outer = ClippingNode::create(box(90, 100, 120, 90).get());
    root->addChild(outer.get());
    Scenes::add(outer.get(), scenes.tex(solid(Color4B(30, 60, 200, 255))), {100, 100})->setScale(50);
    auto inner = ClippingNode::create(box(130, 120, 80, 80).get());
    outer->addChild(inner.get());
    Scenes::add(inner.get(), scenes.tex(solid(Color4B(250, 20, 120, 255))), {100, 100})->setScale(50);
    Picture soft = software(*root, 200, 200, 1.0f);
    Picture gles = draw(*renderer, *root, 200, 200, 1.0f);
    Difference d = compare(gles, soft, 3);
    EXPECT_LE(d.pixels, 200 * 200 / 200) << d.where();
    if (HasFailure()) keep(gles, soft, "scissor");
    EXPECT_EQ(stencilLines("not a rectangle"), 0);

    // The tutorial's kind of clip: inverted, the shape of a picture.
    auto spot = Sprite::createWithTexture(scenes.tex(disc(32)));
    spot->setPosition(40, 40);
    auto hole = ClippingNode::create(spot.get());
    hole->setInverted(true);
    hole->setAlphaThreshold(0.5f);
    root->addChild(hole.get());
    Scenes::add(hole.get(), scenes.tex(solid(Color4B(0, 0, 0, 200))), {100, 100})->setScale(50);
    draw(*renderer, *root, 200, 200, 1.0f);
    draw(*renderer, *root, 200, 200, 1.0f);
    EXPECT_EQ(stencilLines("not a rectangle"), 1);
    setLogSink(old);
}
