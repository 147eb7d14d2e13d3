// A backend may drop a texture's CPU copy after upload: hit tests keep
// their alpha, and the pixels come back from the source file when a
// context is re-created.
#include "engine/render/Texture.h"

#include "engine/backend/headless/PngWriter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace eng;

namespace {

// 3 × 2, every pixel distinct; alpha = 40 * index.
std::vector<unsigned char> image()
{
    std::vector<unsigned char> px(3 * 2 * 4);
    for (size_t i = 0; i < 6; ++i) {
        px[i * 4] = static_cast<unsigned char>(10 + i);
        px[i * 4 + 1] = static_cast<unsigned char>(100 + i);
        px[i * 4 + 2] = static_cast<unsigned char>(200 + i);
        px[i * 4 + 3] = static_cast<unsigned char>(40 * i);
    }
    return px;
}

struct TextureTest : ::testing::Test {
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("hookly_texture_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "img.png").string();
        ASSERT_TRUE(writePng(file, 3, 2, image()));
        TextureCache::getInstance()->removeAll();
    }
    void TearDown() override
    {
        TextureCache::getInstance()->removeAll();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string file;
};

} // namespace

TEST_F(TextureTest, ReleasedPixelsKeepAlphaAndReloadFromTheFile)
{
    Texture* t = TextureCache::getInstance()->addImage(file);
    ASSERT_NE(t, nullptr);
    const std::vector<unsigned char> before = t->getPixels();
    ASSERT_EQ(before, image());

    t->releasePixels();
    EXPECT_FALSE(t->hasPixels());
    EXPECT_TRUE(t->getPixels().empty());
    // Row 0 of the image is the top row; alphaAt counts y from the bottom.
    EXPECT_EQ(t->alphaAt(0, 1), 0);
    EXPECT_EQ(t->alphaAt(2, 1), 80);
    EXPECT_EQ(t->alphaAt(2, 0), 200);
    EXPECT_EQ(t->alphaAt(3, 0), 0) << "outside";

    ASSERT_TRUE(t->reloadPixels());
    EXPECT_TRUE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), before);
}

TEST_F(TextureTest, ReloadFailsWhenTheSourceIsGoneOrChangedSize)
{
    Texture* t = TextureCache::getInstance()->addImage(file);
    ASSERT_NE(t, nullptr);
    t->releasePixels();
    ASSERT_TRUE(writePng(file, 2, 2, std::vector<unsigned char>(16, 255)));
    EXPECT_FALSE(t->reloadPixels());
    std::filesystem::remove(file);
    EXPECT_FALSE(t->reloadPixels());
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->alphaAt(2, 0), 200) << "hit tests still answer";
}

TEST_F(TextureTest, TextureWithoutASourceKeepsItsPixels)
{
    auto t = Texture::createWithPixels(3, 2, image(), "made");
    t->releasePixels();
    EXPECT_TRUE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), image());
}
