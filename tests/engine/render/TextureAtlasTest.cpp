// Atlas pages: images get places that never overlap (padding included),
// pages open when one is full and are reused once empty, the padding
// repeats the image's edge, and texture coordinates land on the image.
#include "engine/render/TextureAtlas.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace eng;

namespace {

struct Cell {
    int page, x0, y0, x1, y1; // padded, exclusive ends
};

Cell cellOf(const TextureAtlas::Slot& s)
{
    const int p = TextureAtlas::kPadding;
    return {s.page, s.x - p, s.y - p, s.x + s.w + p, s.y + s.h + p};
}

} // namespace

TEST(TextureAtlas, PlacesNeverOverlapAndStayOnTheirPage)
{
    TextureAtlas atlas(256);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 120);
    std::vector<Cell> cells;
    for (int i = 0; i < 300; ++i) {
        TextureAtlas::Slot s;
        int w = side(rng), h = side(rng);
        ASSERT_TRUE(atlas.place(w, h, s)) << w << "x" << h;
        EXPECT_EQ(s.w, w);
        EXPECT_EQ(s.h, h);
        Cell c = cellOf(s);
        ASSERT_GE(c.x0, 0);
        ASSERT_GE(c.y0, 0);
        ASSERT_LE(c.x1, 256);
        ASSERT_LE(c.y1, 256);
        for (const Cell& o : cells)
            ASSERT_FALSE(o.page == c.page && c.x0 < o.x1 && o.x0 < c.x1 && c.y0 < o.y1 && o.y0 < c.y1)
                << "image " << i << " overlaps another on page " << c.page;
        cells.push_back(c);
    }
    // 300 images of up to 124² padded pixels need several pages, but far
    // fewer than one each.
    EXPECT_GT(atlas.pageCount(), 3);
    EXPECT_LT(atlas.pageCount(), 60);
}

TEST(TextureAtlas, ImagesLargerThanHalfAPageStayAlone)
{
    TextureAtlas atlas(256);
    TextureAtlas::Slot s;
    const int most = 128 - 2 * TextureAtlas::kPadding;
    EXPECT_TRUE(atlas.place(most, most, s));
    EXPECT_FALSE(atlas.place(most + 1, 4, s));
    EXPECT_FALSE(atlas.place(4, most + 1, s));
    EXPECT_FALSE(atlas.place(0, 4, s));
}

TEST(TextureAtlas, AnEmptiedPageIsFilledAgain)
{
    TextureAtlas atlas(64);
    std::vector<TextureAtlas::Slot> first;
    // 28² padded cells: four fill a page, the fifth opens another.
    for (int i = 0; i < 5; ++i) {
        TextureAtlas::Slot s;
        ASSERT_TRUE(atlas.place(24, 24, s));
        first.push_back(s);
    }
    EXPECT_EQ(first[3].page, 0);
    EXPECT_EQ(first[4].page, 1);
    for (int i = 0; i < 4; ++i)
        atlas.release(first[static_cast<size_t>(i)]);
    TextureAtlas::Slot again;
    ASSERT_TRUE(atlas.place(24, 24, again));
    EXPECT_EQ(again.page, 0);
    EXPECT_EQ(atlas.pageCount(), 2);
}

TEST(TextureAtlas, PaddingRepeatsTheEdgePixels)
{
    // 2 × 2: red, green / blue, white.
    const unsigned char img[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<unsigned char> block;
    TextureAtlas::padded(img, 2, 2, block);
    const int p = TextureAtlas::kPadding, pw = 2 + 2 * p;
    ASSERT_EQ(block.size(), static_cast<size_t>(pw * pw * 4));
    auto px = [&](int x, int y) { return &block[(static_cast<size_t>(y) * pw + x) * 4]; };
    struct Case {
        int x, y;  // in the block
        int image; // pixel of the image it must equal
    } cases[] = {
        {0, 0, 0},           {p, p, 0},         {pw - 1, 0, 1}, {p + 1, p, 1},      {0, pw - 1, 2}, {p, p + 1, 2},
        {pw - 1, pw - 1, 3}, {p + 1, p + 1, 3}, {p, 0, 0},      {pw - 1, p + 1, 3}, {1, p + 1, 2},  {p + 1, pw - 1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(0, std::memcmp(px(c.x, c.y), img + c.image * 4, 4)) << c.x << ", " << c.y;
}

TEST(TextureAtlas, CoordinatesLandOnTheImage)
{
    TextureAtlas atlas(512);
    TextureAtlas::Slot s{0, 100, 50, 64, 32};
    struct Case {
        float u, v, wantU, wantV;
    } cases[] = {
        {0, 0, 100, 50},
        {1, 1, 164, 82},
        {0.5f, 0.25f, 132, 58},
        {-0.5f, 2, 100, 82}, // outside: clamped to the image, as its own texture would
    };
    for (const Case& c : cases) {
        float u = c.u, v = c.v;
        atlas.remap(s, u, v);
        EXPECT_FLOAT_EQ(u * 512, c.wantU);
        EXPECT_FLOAT_EQ(v * 512, c.wantV);
    }
}
