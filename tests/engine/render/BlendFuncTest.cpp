// Blend pairs: what a content file's numbers become for premultiplied
// images, and what the software rasteriser makes of each pair (the GPU
// renderers are compared with it elsewhere).
#include "engine/render/BlendFunc.h"

#include "engine/backend/headless/SoftwareRenderer.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(BlendFunc, FileNumbersForPremultipliedImages)
{
    const struct {
        int src, dst;
        std::optional<BlendFunc> want;
    } cases[] = {
        {770, 1, BlendFunc{BlendFactor::One, BlendFactor::One}}, // additive glow
        {770, 771, BlendFunc()},                                 // straight alpha: normal
        {1, 771, BlendFunc()},
        {774, 0, BlendFunc{BlendFactor::DstColor, BlendFactor::Zero}}, // multiply
        {1, 769, BlendFunc{BlendFactor::One, BlendFactor::OneMinusSrcColor}},
        {776, 1, std::nullopt},    // SRC_ALPHA_SATURATE: not every backend has it
        {0x8001, 1, std::nullopt}, // constant colour
        {-1, 1, std::nullopt},
        {1, 2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendFunc::fromFile(c.src, c.dst), c.want) << c.src << ", " << c.dst;
}

// One pixel of grey (100, 100, 100), then a solid quad of (200, 50, 0) at
// alpha 128 with each pair.
TEST(BlendFunc, SoftwareRasteriserBlendsEachPair)
{
    const struct {
        BlendFunc blend;
        int r, g, b;
    } cases[] = {
        // 100 + 200·128/255 …: the premultiplied colour is (100, 25, 0).
        {BlendFunc{BlendFactor::One, BlendFactor::One}, 200, 125, 100},
        // (100, 25, 0) + grey × (1 − 128/255)
        {BlendFunc(), 150, 75, 50},
        // (100, 25, 0) × grey / 255
        {BlendFunc{BlendFactor::DstColor, BlendFactor::Zero}, 39, 10, 0},
        // screen: (100, 25, 0) + grey × (1 − src)
        {BlendFunc{BlendFactor::One, BlendFactor::OneMinusSrcColor}, 161, 115, 100},
    };
    for (const auto& c : cases) {
        SoftwareRenderer r(1, 1, 1, 1);
        r.beginFrame();
        Vertex q[4] = {{0, 0, 0, 0, Color4B(100, 100, 100, 255)},
                       {1, 0, 1, 0, Color4B(100, 100, 100, 255)},
                       {0, 1, 0, 1, Color4B(100, 100, 100, 255)},
                       {1, 1, 1, 1, Color4B(100, 100, 100, 255)}};
        r.drawQuad(nullptr, q);
        r.setBlendFunc(c.blend);
        for (Vertex& v : q)
            v.color = Color4B(200, 50, 0, 128);
        r.drawQuad(nullptr, q);
        const unsigned char* p = r.pixels().data();
        SCOPED_TRACE(static_cast<int>(c.blend.src) * 100000 + static_cast<int>(c.blend.dst));
        EXPECT_NEAR(p[0], c.r, 1);
        EXPECT_NEAR(p[1], c.g, 1);
        EXPECT_NEAR(p[2], c.b, 1);
    }
}
