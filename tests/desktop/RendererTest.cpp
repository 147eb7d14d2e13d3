// The two desktop renderers draw the same scene the same way: the software
// rasteriser (headless screenshots) and the SDL_Renderer backend, on SDL's
// software renderer (always) and on a GPU renderer when the machine has one.
#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace eng;

namespace {

// Makes a w × h texture of one colour, as tightly packed RGBA bytes with no row padding.
RefPtr<Texture> solid(int w, int h, Color4B c)
{
    // The cast comes first so that the whole product is worked out in size_t and not in int.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Texture::createWithPixels(w, h, px, "solid");
}

// Red left half, blue right half: shows mirroring and rotation.
RefPtr<Texture> halves()
{
    std::vector<unsigned char> px(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Rows follow each other without gaps, 8 texels of 4 bytes each: texel (5, 2) starts
            // at byte (2 * 8 + 5) * 4 = 84.
            unsigned char* p = &px[(static_cast<size_t>(y) * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0;
            p[2] = x < 4 ? 0 : 255;
            p[1] = 0;
            p[3] = 255;
        }
    return Texture::createWithPixels(8, 4, px, "halves");
}

// Colour channels from 0 to 255, held as int for the comparisons. Alpha is left out, so no check
// looks at it.
struct Pixel {
    int r, g, b;
};

// Design space 100 × 100 drawn at 1:1.
struct RendererTest : ::testing::Test {
    void SetUp() override
    {
        // The Director is one shared instance, so it is reset both before and after each test to
        // keep state from passing between them.
        Director::getInstance()->reset();
        scene = Scene::create();
    }
    void TearDown() override { Director::getInstance()->reset(); }
    // Puts a sprite in the tree, under the scene unless a parent is given. The local reference
    // ends on return, so the raw pointer handed back relies on the parent keeping the sprite
    // alive.
    Sprite* add(Texture* t, Vec2 pos, Node* parent = nullptr, int z = 0)
    {
        auto s = Sprite::createWithTexture(t);
        s->setPosition(pos);
        (parent ? parent : scene.get())->addChild(s.get(), z);
        return s.get();
    }
    // Reads one pixel with y counted up from the bottom, as the scene does, while the buffer
    // stores the top row first. For (10, 75) the row is 99 - 75 = 24 and the byte offset (24 * 100
    // + 10) * 4 = 9640. Nothing is range-checked: x and yUp must lie in 0..99 and px must hold a
    // full 100 × 100 frame.
    Pixel at(const std::vector<unsigned char>& px, int x, int yUp) const
    {
        const unsigned char* p = &px[(static_cast<size_t>(99 - yUp) * 100 + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Draws the current scene with a fresh rasteriser and returns a copy of its pixels. The scene
    // stays as it was, so a test can draw it again with the other helpers and compare.
    std::vector<unsigned char> software()
    {
        SoftwareRenderer r(100, 100, 1, 1);
        r.beginFrame();
        scene->visit(r, Affine::identity(), 1.0f);
        r.endFrame();
        return r.pixels();
    }
    // Draws the same scene through SdlRenderer, with SDL's software renderer writing into a memory
    // surface, so no window or display is needed.
    std::vector<unsigned char> sdl()
    {
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surf);
        std::vector<unsigned char> px;
        {
            // The inner block ends this object's life before the SDL_Renderer it was built on is
            // destroyed. The pixels are read inside it and outlive it in px.
            SdlRenderer r(sr);
            r.setFrame(100, 100, 1, 1);
            r.beginFrame();
            scene->visit(r, Affine::identity(), 1.0f);
            r.endFrame();
            int w = 0, h = 0;
            EXPECT_TRUE(r.readPixels(px, w, h));
            EXPECT_EQ(w, 100);
        }
        // The renderer draws into the surface, so it goes first and the surface after it.
        SDL_DestroyRenderer(sr);
        SDL_FreeSurface(surf);
        return px;
    }
    // The same on a GPU renderer in a hidden window; empty when the machine
    // has none (no display, or only SDL's software renderer).
    std::vector<unsigned char> gpu()
    {
        std::vector<unsigned char> px;
        // A failed start is returned from directly, since there is then nothing to quit. Every
        // later path reaches the matching SDL_QuitSubSystem below.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return px;
        SDL_Window* win = SDL_CreateWindow("t", 0, 0, 100, 100, SDL_WINDOW_HIDDEN);
        SDL_Renderer* sr =
            win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
        SDL_RendererInfo info{};
        // The driver's name is checked as well as the flags, so that a software driver counts as
        // no GPU and leaves px empty.
        if (sr && SDL_GetRendererInfo(sr, &info) == 0 && std::string(info.name) != "software") {
            SdlRenderer r(sr);
            r.setFrame(100, 100, 1, 1);
            r.beginFrame();
            scene->visit(r, Affine::identity(), 1.0f);
            r.endFrame();
            int w = 0, h = 0;
            r.readPixels(px, w, h);
        }
        // Torn down in reverse order of creation; either pointer may be null if its creation
        // failed.
        if (sr) SDL_DestroyRenderer(sr);
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return px;
    }
    // Made anew for each test. The drawing helpers all visit this tree, so a test fills it first
    // and then calls them.
    RefPtr<Scene> scene;
};

// Allows a difference of up to 12 per channel, which leaves room for rounding in blending and
// sampling but not for a wrong colour or a missed blend.
void expectNear(Pixel p, Pixel want, const char* what)
{
    EXPECT_NEAR(p.r, want.r, 12) << what;
    EXPECT_NEAR(p.g, want.g, 12) << what;
    EXPECT_NEAR(p.b, want.b, 12) << what;
}

} // namespace

TEST_F(RendererTest, TransformsOpacityAndZOrderAgreeInBothRenderers)
{
    auto tex = halves();
    auto white = solid(4, 4, Color4B(255, 255, 255, 255));
    // Mirrored, scaled ×5: blue now on the left, 40 × 20 around (25, 75).
    Sprite* mirrored = add(tex.get(), {25, 75});
    // The negative x scale mirrors about the sprite's centre. The result spans x 5 to 45 and y 65
    // to 85, so the probes at x = 10 and x = 40 fall in different halves.
    mirrored->setScale(-5, 5);
    // Rotated 90° clockwise, scaled ×4: 16 wide × 32 high around (75, 75);
    // the red half (texture left) ends up on top.
    Sprite* rotated = add(tex.get(), {75, 75});
    rotated->setScale(4);
    // Upright, the sprite spans x 67 to 83. Without the rotation it would be 32 wide and reach x =
    // 91, so the probe at (90, 75) would hit it instead of black.
    rotated->setRotation(90);
    // Half-opaque parent fading a white child over black: grey.
    auto parent = Node::create();
    parent->setOpacity(128);
    scene->addChild(parent.get());
    add(white.get(), {20, 20}, parent.get())->setScale(5);
    // z-order: the later-added red sits below the green because of its z.
    auto red = solid(4, 4, Color4B(255, 0, 0, 255)), green = solid(4, 4, Color4B(0, 255, 0, 255));
    // Green is added first but has the higher z. If drawing followed the order of adding alone,
    // red would cover it and the probe at (75, 20) would fail.
    add(green.get(), {75, 20}, nullptr, 2)->setScale(5);
    add(red.get(), {75, 20}, nullptr, 1)->setScale(5);
    // An untextured, half-opaque white quad over a blue strip blends.
    auto blue = solid(4, 4, Color4B(0, 0, 255, 255));
    add(blue.get(), {50, 4})->setScale(25, 2);
    auto veil = Sprite::create();
    veil->setContentSize(Size(100, 8));
    veil->setPosition(50, 4);
    // Over blue, red and green become 255 * 128 / 255 = 128, while blue stays at 255 because both
    // layers have it in full.
    veil->setOpacity(128);
    scene->addChild(veil.get());

    std::vector<std::pair<const char*, std::vector<unsigned char>>> results = {{"software", software()},
                                                                               {"sdl software", sdl()}};
    // The GPU result joins the list only when there is one, so a machine without a GPU still
    // checks the other two.
    if (auto px = gpu(); !px.empty()) results.emplace_back("sdl gpu", px);
    for (auto& [name, px] : results) {
        SCOPED_TRACE(name);
        expectNear(at(px, 10, 75), {0, 0, 255}, "mirrored left");
        expectNear(at(px, 40, 75), {255, 0, 0}, "mirrored right");
        expectNear(at(px, 75, 85), {255, 0, 0}, "rotated top");
        expectNear(at(px, 75, 65), {0, 0, 255}, "rotated bottom");
        expectNear(at(px, 90, 75), {0, 0, 0}, "outside the rotated sprite");
        expectNear(at(px, 20, 20), {128, 128, 128}, "cascaded opacity");
        expectNear(at(px, 75, 20), {0, 255, 0}, "higher z on top");
        expectNear(at(px, 50, 4), {128, 128, 255}, "untextured quad blended");
    }
}

namespace {
// A sprite that adds its light to the frame, as sparkles do.
struct GlowingSprite : Sprite {
    // Switches to additive blending just for this sprite's own quad. The default blend must be set
    // again afterwards, or the quads drawn later in the frame would add their light too.
    void draw(Renderer& r, const Affine& m, float opacity) override
    {
        r.setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::One});
        Sprite::draw(r, m, opacity);
        r.setBlendFunc(BlendFunc());
    }
};
} // namespace

TEST_F(RendererTest, AdditiveQuadsBrightenInEveryRenderer)
{
    auto grey = solid(4, 4, Color4B(100, 100, 100, 255));
    add(grey.get(), {50, 50})->setScale(25);
    auto orange = solid(4, 4, Color4B(200, 50, 0, 255));
    // Built with new because Sprite::create() makes a plain Sprite, which would not run the draw
    // override.
    RefPtr<GlowingSprite> glow(new GlowingSprite());
    glow->setTexture(orange.get());
    glow->setPosition(50, 50);
    glow->setScale(5);
    glow->setOpacity(128);
    scene->addChild(glow.get());
    // A normal quad after it blends normally again.
    add(orange.get(), {80, 80})->setScale(2);

    std::vector<std::pair<const char*, std::vector<unsigned char>>> results = {{"software", software()},
                                                                               {"sdl software", sdl()}};
    if (auto px = gpu(); !px.empty()) results.emplace_back("sdl gpu", px);
    for (auto& [name, px] : results) {
        SCOPED_TRACE(name);
        // The glow adds half of (200, 50, 0) to the grey: 100 + 100, 100 + 25 and 100 + 0.
        // Ordinary blending would give about (150, 75, 50) instead.
        expectNear(at(px, 50, 50), {200, 125, 100}, "grey plus half the orange");
        expectNear(at(px, 20, 20), {100, 100, 100}, "the floor beside it");
        // Still additive, this quad would show (255, 150, 100) over the grey, with red clamped.
        // Plain orange proves that the blend was put back.
        expectNear(at(px, 80, 80), {200, 50, 0}, "a normal quad after it");
    }
}

TEST_F(RendererTest, InvertedClippingCutsAHoleInTheMask)
{
    // The tutorial's spotlight: a dark layer everywhere except a round hole.
    std::vector<unsigned char> disc(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int dx = x - 16, dy = y - 16;
            // Only alpha changes; the colour stays white throughout. The disc has radius 14 around
            // texel (16, 16), inside a 32 × 32 square that is otherwise transparent.
            disc[(static_cast<size_t>(y) * 32 + x) * 4 + 3] = dx * dx + dy * dy < 14 * 14 ? 255 : 0;
        }
    auto discTex = Texture::createWithPixels(32, 32, disc, "disc");
    auto stencil = Sprite::createWithTexture(discTex.get());
    // The stencil is handed to the clipping node and not added to the scene, so it shapes the mask
    // without being drawn as a sprite.
    stencil->setPosition(50, 50);
    // A red floor under the mask: the hole shows it.
    auto red = solid(4, 4, Color4B(255, 0, 0, 255));
    add(red.get(), {50, 50})->setScale(25);
    auto clip = ClippingNode::create(stencil.get());
    clip->setInverted(true);
    // Makes the stencil's alpha count: disc texels at 255 pass the threshold and those at 0 do
    // not. Without it the hole could be the whole square.
    clip->setAlphaThreshold(0.5f);
    auto white = solid(4, 4, Color4B(255, 255, 255, 255));
    auto mask = Sprite::createWithTexture(white.get());
    mask->setOpacity(128); // a half-dark veil: blended over the floor outside the hole
    clip->addChild(mask.get());
    mask->setPosition(50, 50);
    mask->setScale(25); // covers the whole 100 × 100
    scene->addChild(clip.get());

    // The stencil's square spans 34 to 66 on both axes. The point (50, 62) lies within 14 of the
    // centre, so it is in the hole. (60, 60) is 10 off on each axis, and 100 + 100 = 200 exceeds
    // 14 * 14 = 196, so the veil covers it: red stays 255 and the other channels rise to 128.
    auto check = [this](const std::vector<unsigned char>& px) {
        expectNear(at(px, 50, 50), {255, 0, 0}, "hole centre");
        expectNear(at(px, 50, 62), {255, 0, 0}, "inside the hole's edge");
        expectNear(at(px, 60, 60), {255, 128, 128}, "inside the stencil's square, outside its disc");
        expectNear(at(px, 5, 5), {255, 128, 128}, "far corner");
    };
    {
        SCOPED_TRACE("software");
        check(software());
    }
    auto px = gpu();
    // GTEST_SKIP leaves the test at once, so it has to come after the rasteriser's checks.
    if (px.empty()) GTEST_SKIP() << "no GPU renderer here; the software rasteriser was checked";
    SCOPED_TRACE("gpu");
    check(px);
}

TEST_F(RendererTest, MissingTextureDrawsACheckerAndIsLoggedOnce)
{
    auto s = Sprite::create();
    s->setTexture(std::string("no/such/image.png"));
    // No image supplies a size here, so it is set by hand to give the placeholder an area to fill.
    s->setContentSize(Size(64, 64));
    s->setPosition(50, 50);
    scene->addChild(s.get());
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so the old one must be put back before this
    // test returns.
    auto old = setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    SoftwareRenderer r(100, 100, 1, 1);
    // Two frames, because a message logged on each draw would look right after just one.
    for (int i = 0; i < 2; ++i) {
        r.beginFrame();
        scene->visit(r, Affine::identity(), 1.0f);
    }
    setLogSink(old);
    int placeholderLines = 0;
    for (auto& l : lines)
        placeholderLines += l.find("placeholder") != std::string::npos ? 1 : 0;
    EXPECT_EQ(placeholderLines, 1);
    int magenta = 0;
    for (size_t i = 0; i < r.pixels().size(); i += 4)
        magenta += (r.pixels()[i] == 255 && r.pixels()[i + 1] == 0 && r.pixels()[i + 2] == 255) ? 1 : 0;
    // The sprite covers 64 * 64 = 4096 pixels, and a checker that is half magenta gives about
    // 2048. The bound of 1365 leaves room for uneven squares.
    EXPECT_GT(magenta, 64 * 64 / 3);
    // After two frames the count is still 1, so it covers the latest frame and not the sum.
    EXPECT_EQ(r.quadCount(), 1);
}

TEST_F(RendererTest, DifferentSmallImagesShareADrawCallAndKeepTheirOwnEdges)
{
    // Six 4 × 4 images of six colours, each scaled ×8 side by side: from one
    // atlas page they draw in one call, and under linear sampling the edge
    // of each still shows its own colour, not its neighbour's on the page.
    const Color4B colours[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    std::vector<RefPtr<Texture>> images;
    for (int i = 0; i < 6; ++i) {
        images.push_back(solid(4, 4, colours[i]));
        // Three columns and two rows, with i / 3 as integer division: i = 4 goes to (48, 75). Each
        // sprite is 32 wide, so neighbours in a row touch.
        add(images.back().get(), {16.0f + 32.0f * (i % 3), 25.0f + 50.0f * (i / 3)})->setScale(8);
    }
    // An image too big for a page breaks the run: three calls then.
    auto big = solid(1100, 4, Color4B(255, 255, 255, 255));
    struct Case {
        const char* renderer;
        bool withBig;
        int batches;
    };
    // Both kinds go through SdlRenderer; "software" here means SDL's software renderer, not the
    // rasteriser.
    for (Case c : {Case{"software", false, 1}, Case{"software", true, 3}, Case{"gpu", false, 1}}) {
        SCOPED_TRACE(std::string(c.renderer) + (c.withBig ? " with a big image" : ""));
        RefPtr<Sprite> between;
        // With the second row raised to z 1, the order is three small images, the big one, then
        // three small ones, hence three batches. The raised z stays for the next case, where it
        // does no harm: with the big image gone, the six still form one run.
        if (c.withBig) {
            between = Sprite::createWithTexture(big.get());
            between->setPosition(50, 50);
            scene->addChild(between.get(), 0);
            // Between the rows in tree order: the second row comes after it.
            for (int i = 3; i < 6; ++i)
                scene->getChildren()[static_cast<size_t>(i)]->setLocalZOrder(1);
        }
        const bool gpu = std::string(c.renderer) == "gpu";
        // SDL reads this hint when a texture is created, so it must be set before the renderer
        // uploads anything.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_Window* win = nullptr;
        SDL_Surface* surf = nullptr;
        SDL_Renderer* sr = nullptr;
        if (gpu) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) win = SDL_CreateWindow("t", 0, 0, 100, 100, SDL_WINDOW_HIDDEN);
            sr = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
            SDL_RendererInfo info{};
            // A renderer that turns out to be software is dropped and nulled, so the GPU case then
            // checks nothing and does not fail.
            if (sr && (SDL_GetRendererInfo(sr, &info) != 0 || std::string(info.name) == "software")) {
                SDL_DestroyRenderer(sr);
                sr = nullptr;
            }
        } else {
            surf = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
            sr = SDL_CreateSoftwareRenderer(surf);
        }
        if (sr) {
            std::vector<unsigned char> px;
            int batches = 0;
            {
                SdlRenderer r(sr);
                r.setFrame(100, 100, 1, 1);
                r.beginFrame();
                scene->visit(r, Affine::identity(), 1.0f);
                r.endFrame();
                batches = r.batchCount();
                int w = 0, h = 0;
                EXPECT_TRUE(r.readPixels(px, w, h));
            }
            EXPECT_EQ(batches, c.batches);
            for (int i = 0; i < 6; ++i) {
                // The sprite's outermost pixel columns and rows.
                const int cx = 16 + 32 * (i % 3), cy = 25 + 50 * (i / 3);
                const Pixel want{colours[i].r, colours[i].g, colours[i].b};
                // The sprite covers cx - 16 to cx + 15. For i = 0 that is columns 0 to 31, and
                // column 32 already belongs to the next image, so these are the pixels where a
                // neighbour's colour would show first.
                for (auto [x, y] :
                     {std::pair{cx - 16, cy}, std::pair{cx + 15, cy}, std::pair{cx, cy - 16}, std::pair{cx, cy + 15}})
                    expectNear(at(px, x, y), want, "edge");
            }
            SDL_DestroyRenderer(sr);
        }
        if (surf) SDL_FreeSurface(surf);
        if (win) SDL_DestroyWindow(win);
        if (gpu) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        // The scene is shared by all the cases, so the big image is taken out before the next one
        // counts its batches.
        if (between) between->removeFromParent();
    }
}

TEST_F(RendererTest, PreloadedImagesAreUploadedAheadAndDrawTheSame)
{
    // One image for an atlas page, one too wide for a page (a texture of its own).
    auto small = halves();
    auto wide = solid(1100, 4, Color4B(0, 255, 0, 255));
    add(small.get(), {50, 70})->setScale(5);
    // 1100 * 0.05 = 55 wide and 4 * 5 = 20 high, so it fits the frame around (50, 30) although the
    // image itself is far wider.
    add(wide.get(), {50, 30})->setScale(0.05f, 5);
    // The rasteriser's picture is the reference, so no expected colours are written out below.
    const std::vector<unsigned char> want = software();

    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surf);
    // Stops the test here on failure, since everything after it needs the renderer.
    ASSERT_NE(sr, nullptr);
    std::vector<unsigned char> px;
    {
        SdlRenderer r(sr);
        r.setFrame(100, 100, 1, 1);
        // Both images are prepared before beginFrame, so the handles checked next cannot come from
        // a draw.
        r.prepareTexture(small.get());
        r.prepareTexture(wide.get());
        // Uploaded now, not at the first draw.
        EXPECT_NE(small->backendHandle, nullptr);
        EXPECT_NE(wide->backendHandle, nullptr);
        r.beginFrame();
        scene->visit(r, Affine::identity(), 1.0f);
        r.endFrame();
        int w = 0, h = 0;
        EXPECT_TRUE(r.readPixels(px, w, h));
    }
    SDL_DestroyRenderer(sr);
    SDL_FreeSurface(surf);
    // One point in the red half, one in the blue half, one on the wide green image and one on the
    // empty background.
    for (auto [x, y] : {std::pair{35, 70}, std::pair{65, 70}, std::pair{50, 30}, std::pair{10, 10}}) {
        const Pixel p = at(want, x, y);
        expectNear(at(px, x, y), p, "as the software renderer draws it");
    }
}
