// Every gallery screen at every screen class looks finished: the screen is
// covered from its top row to its bottom row, and no image is missing.
#include "tools/gallery/Gallery.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <ostream>

namespace gallery {
// Test names and messages show the class by its name.
void PrintTo(const ScreenClass& c, std::ostream* out)
{
    *out << c.name << " " << c.width << "x" << c.height;
}
} // namespace gallery

namespace {

std::vector<gallery::ScreenClass> allClasses()
{
    std::vector<gallery::ScreenClass> v = gallery::screenClasses();
    for (const auto& c : gallery::extraTallClasses())
        v.push_back(c);
    return v;
}

class GalleryScreens : public ::testing::TestWithParam<gallery::ScreenClass> {
  protected:
    void SetUp() override
    {
        eng::setLogSink([](const std::string&) {});
    }
    void TearDown() override { eng::setLogSink({}); }
};

TEST_P(GalleryScreens, CoverTheScreenWithoutMissingImages)
{
    for (const gallery::Shot& shot : gallery::shots()) {
        gallery::Picture p = gallery::renderShot(GetParam(), shot, HOOKLY_RES_DIR);
        for (const std::string& fault : gallery::findFaults(p))
            ADD_FAILURE() << GetParam().name << " " << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, GalleryScreens, ::testing::ValuesIn(allClasses()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

// The checks themselves: a band at either edge and a placeholder pixel are
// found, a covered picture passes.
TEST(GalleryFaults, FindBandsAndPlaceholders)
{
    auto picture = [](int w, int h) {
        gallery::Picture p;
        p.name = "test";
        p.width = w;
        p.height = h;
        p.rgba.assign(static_cast<size_t>(w) * h * 4, 90);
        return p;
    };
    auto paint = [](gallery::Picture& p, int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        unsigned char* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        px[0] = r, px[1] = g, px[2] = b;
    };
    gallery::Picture covered = picture(8, 6);
    EXPECT_TRUE(gallery::findFaults(covered).empty());

    gallery::Picture topBand = picture(8, 6);
    for (int x = 0; x < 8; ++x)
        paint(topBand, x, 0, 0, 0, 0);
    EXPECT_EQ(gallery::findFaults(topBand).size(), 1u);

    gallery::Picture nearlyBand = topBand; // one lit pixel: dark art, not a band
    paint(nearlyBand, 3, 0, 1, 0, 0);
    EXPECT_TRUE(gallery::findFaults(nearlyBand).empty());

    gallery::Picture bottomBand = picture(8, 6);
    for (int x = 0; x < 8; ++x)
        paint(bottomBand, x, 5, 0, 0, 0);
    EXPECT_EQ(gallery::findFaults(bottomBand).size(), 1u);

    gallery::Picture placeholder = picture(8, 6);
    paint(placeholder, 4, 2, 255, 0, 255);
    paint(placeholder, 5, 2, 255, 0, 255);
    ASSERT_EQ(gallery::findFaults(placeholder).size(), 1u);
    EXPECT_NE(gallery::findFaults(placeholder)[0].find("2 magenta"), std::string::npos);
}

} // namespace
