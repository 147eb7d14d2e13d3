// PNG files from RGBA pixels: written and decoded back, or refused when the
// pixels are fewer than the size says.
#include "engine/backend/headless/PngWriter.h"

#include "engine/render/Texture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(PngWriter, WritesWhatDecodesBackAndRefusesShortBuffers)
{
    fs::path file = fs::temp_directory_path() / ("hookly_png_" + std::to_string(getpid()) + ".png");
    std::vector<unsigned char> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(eng::writePng(file.string(), 2, 3, px));
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto t = eng::Texture::createWithImageData(bytes.data(), bytes.size(), "written");
    ASSERT_TRUE(t);
    // Decoded images are premultiplied.
    std::vector<unsigned char> premultiplied = {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0,
                                                0,   0, 0, 9,   0, 0,   0, 4,   0, 0, 0, 8};
    EXPECT_EQ(t->getPixels(), premultiplied);

    const struct {
        int w, h;
        size_t bytes;
    } refused[] = {
        {2, 3, 23},
        {0, 1, 4},
        // w × h × 4 = 2^32: zero in a 32-bit size_t (32-bit arm).
        {65536, 16384, 0},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(eng::writePng(file.string(), c.w, c.h, std::vector<unsigned char>(c.bytes)))
            << c.w << "x" << c.h << ", " << c.bytes << " bytes";
    fs::remove(file);
}
