// Drawing straight into the window gives the picture the offscreen frame
// gives, scaled into the letterbox with black bars; uploaded textures drop
// their CPU copy and clipping still works from the alpha mask.
#include "engine/backend/headless/PngWriter.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Encoded, so that the texture can release its pixels and decode them again.
RefPtr<Texture> encoded(int w, int h, const std::vector<unsigned char>& rgba)
{
    fs::path file = fs::temp_directory_path() / ("window-test-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(writePng(file.string(), w, h, rgba));
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(file);
    return Texture::createWithImageData(bytes.data(), bytes.size(), "encoded");
}

struct Surface {
    SDL_Surface* surf;
    SDL_Renderer* sdl;
    Surface(int w, int h)
        : surf(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl(SDL_CreateSoftwareRenderer(surf))
    {
    }
    ~Surface()
    {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surf);
    }
};

} // namespace

TEST(SdlRendererWindow, LetterboxedWindowFrameMatchesTheOffscreenOne)
{
    Director::getInstance()->reset();
    auto scene = Scene::create();
    // Left red, right blue, a transparent hole in the middle of the top row.
    std::vector<unsigned char> px(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = (y == 0 && (x == 3 || x == 4)) ? 0 : 255;
        }
    RefPtr<Texture> tex = encoded(8, 4, px);
    ASSERT_TRUE(tex);
    auto sprite = Sprite::createWithTexture(tex.get());
    sprite->setPosition(50, 50);
    sprite->setScale(10);
    // The same texture as a stencil shape: clipping builds its mask from alpha.
    auto shape = Sprite::createWithTexture(tex.get());
    shape->setPosition(50, 50);
    shape->setScale(10);
    auto clip = ClippingNode::create(shape.get());
    clip->setAlphaThreshold(0.5f);
    auto green = Sprite::create();
    green->setContentSize(Size(20, 100));
    green->setColor(Color3B(0, 255, 0));
    green->setPosition(50, 50);
    clip->addChild(green.get());
    scene->addChild(sprite.get());
    scene->addChild(clip.get());

    // Renders the scene once offscreen and once straight into a 300 × 200
    // output; returns both pictures, rows top first, RGBA.
    auto both = [&](SDL_Renderer* offscreenSdl, SDL_Renderer* windowSdl, std::vector<unsigned char>& frame,
                    std::vector<unsigned char>& shownPx) {
        {
            SdlRenderer r(offscreenSdl);
            r.setFrame(100, 100, 1, 1);
            r.beginFrame();
            scene->visit(r, Affine::identity(), 1.0f);
            r.endFrame();
            int w = 0, h = 0;
            ASSERT_TRUE(r.readPixels(frame, w, h));
            EXPECT_FALSE(tex->hasPixels()) << "uploaded: the CPU copy goes";
            EXPECT_EQ(tex->alphaAt(3, 3), 0) << "hit tests still see the alpha";
        }
        SdlRenderer r(windowSdl);
        r.setFrame(100, 100, 1, 1);
        r.setDrawToWindow(true);
        r.beginFrame();
        scene->visit(r, Affine::identity(), 1.0f);
        r.endFrame();
        shownPx.assign(300 * 200 * 4, 0);
        SDL_RenderSetViewport(windowSdl, nullptr);
        ASSERT_EQ(SDL_RenderReadPixels(windowSdl, nullptr, SDL_PIXELFORMAT_RGBA32, shownPx.data(), 300 * 4), 0);
        SDL_Rect shown = r.present();
        EXPECT_EQ(shown.x, 50);
        EXPECT_EQ(shown.w, 200);
        EXPECT_EQ(shown.h, 200);
        int w = 0, h = 0;
        std::vector<unsigned char> none;
        EXPECT_FALSE(r.readPixels(none, w, h)) << "no offscreen frame was drawn";
    };
    auto compare = [](const std::vector<unsigned char>& frame, const std::vector<unsigned char>& shownPx) {
        auto win = [&](int x, int y) { return &shownPx[(static_cast<size_t>(y) * 300 + x) * 4]; };
        int differ = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const unsigned char* a = &frame[(static_cast<size_t>(y) * 100 + x) * 4];
                const unsigned char* b = win(50 + 2 * x + 1, 2 * y + 1);
                for (int c = 0; c < 3; ++c)
                    differ += std::abs(a[c] - b[c]) > 40 ? 1 : 0;
            }
        EXPECT_LT(differ, 100) << "of 30,000 channels";
        // Red left, blue right, green clipped to the shape, the bars black.
        EXPECT_EQ(win(50 + 2 * 20, 100)[0], 255);
        EXPECT_EQ(win(50 + 2 * 80, 100)[2], 255);
        EXPECT_EQ(win(50 + 2 * 50, 100)[1], 255);
        for (int x : {0, 49, 250, 299})
            EXPECT_EQ(win(x, 100)[0] + win(x, 100)[1] + win(x, 100)[2], 0) << x;
    };
    std::vector<unsigned char> frame, shownPx;
    {
        SCOPED_TRACE("sdl software");
        Surface offscreen(100, 100), window(300, 200);
        both(offscreen.sdl, window.sdl, frame, shownPx);
        compare(frame, shownPx);
    }
    // With clipping (custom blend modes) on a GPU renderer when there is one.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_Window* win = SDL_CreateWindow("t", 0, 0, 300, 200, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sr =
        win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_RendererInfo info{};
    if (sr && SDL_GetRendererInfo(sr, &info) == 0 && std::string(info.name) != "software") {
        SCOPED_TRACE(info.name);
        both(sr, sr, frame, shownPx);
        compare(frame, shownPx);
        // The clip: green only where the shape is opaque, not in its hole.
        const unsigned char* hole = &shownPx[(static_cast<size_t>(2 * 31 + 1) * 300 + 50 + 2 * 50) * 4];
        EXPECT_LT(hole[1], 100);
    }
    if (sr) SDL_DestroyRenderer(sr);
    if (win) SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
