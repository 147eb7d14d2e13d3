// A backend may drop a texture's CPU copy after upload: hit tests keep
// their alpha, and the pixels come back from the source file when a
// context is re-created.
#include "engine/render/Texture.h"

#include "engine/backend/headless/PngWriter.h"
#include "engine/file/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>
#include <vector>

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

// What the decoder makes of straight pixels.
std::vector<unsigned char> premultiplied(std::vector<unsigned char> px)
{
    Texture::premultiply(px);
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
    EXPECT_FALSE(t->hasPixels()) << "decoded when first drawn, not when loaded";
    ASSERT_TRUE(t->reloadPixels());
    const std::vector<unsigned char> before = t->getPixels();
    ASSERT_EQ(before, premultiplied(image()));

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
    RefPtr<Texture> asked = Texture::createWithFile(file);
    EXPECT_EQ(asked->alphaAt(2, 0), 200);
    asked->releasePixels();
    EXPECT_EQ(asked->alphaAt(2, 0), 200) << "the mask is decoded on this first question";
    ASSERT_TRUE(writePng(file, 2, 2, std::vector<unsigned char>(16, 255)));
    EXPECT_FALSE(t->reloadPixels());
    std::filesystem::remove(file);
    EXPECT_FALSE(t->reloadPixels());
    EXPECT_FALSE(t->hasPixels());
    // Without a source there is no mask to build: nothing is opaque.
    EXPECT_EQ(t->alphaAt(2, 0), 0);
    EXPECT_EQ(asked->alphaAt(2, 0), 200) << "a mask once built stays";
}

TEST_F(TextureTest, TextureWithoutASourceKeepsItsPixels)
{
    auto t = Texture::createWithPixels(3, 2, image(), "made");
    t->releasePixels();
    EXPECT_TRUE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), image());
}

// Encoded bytes and file search paths as sources, and the cache without pixels.
namespace fs = std::filesystem;

namespace {
// 5 × 3, every pixel a different colour and alpha, so a wrong row order or
// channel shows.
std::vector<unsigned char> testPixels()
{
    std::vector<unsigned char> px;
    for (int i = 0; i < 15; ++i)
        for (int c : {i * 3, 255 - i * 5, i * 11, i * 17})
            px.push_back(static_cast<unsigned char>(c));
    return px;
}

struct TextureMemoryTest : ::testing::Test {
    fs::path dir;
    std::vector<std::string> savedPaths;
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("texture-test-" + std::to_string(::getpid()) +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        ASSERT_TRUE(writePng((dir / "pic.png").string(), 5, 3, testPixels()));
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir.string() + "/"});
    }
    void TearDown() override
    {
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        fs::remove_all(dir);
    }
    std::vector<unsigned char> fileBytes()
    {
        std::ifstream in(dir / "pic.png", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};
} // namespace

// Both sources (a file through the search paths, kept encoded bytes) give the
// same pixels back, and hit tests answer the same while released.
TEST_F(TextureMemoryTest, ReleasedPixelsKeepAlphaAndComeBackFromTheSource)
{
    std::vector<unsigned char> bytes = fileBytes();
    RefPtr<Texture> fromFile = Texture::createWithFile("pic.png");
    RefPtr<Texture> fromBytes = Texture::createWithImageData(bytes.data(), bytes.size(), "pic");
    for (Texture* t : {fromFile.get(), fromBytes.get()}) {
        ASSERT_TRUE(t);
        ASSERT_EQ(t->getPixels(), premultiplied(testPixels()));
        std::vector<unsigned char> alphaBefore;
        for (int y = -1; y <= 3; ++y)
            for (int x = -1; x <= 5; ++x)
                alphaBefore.push_back(t->alphaAt(x, y));

        t->releasePixels();
        EXPECT_FALSE(t->hasPixels());
        EXPECT_TRUE(t->getPixels().empty());
        EXPECT_EQ(t->getPixelsWide(), 5);
        std::vector<unsigned char> alphaReleased;
        for (int y = -1; y <= 3; ++y)
            for (int x = -1; x <= 5; ++x)
                alphaReleased.push_back(t->alphaAt(x, y));
        EXPECT_EQ(alphaReleased, alphaBefore);
        // y up: the bottom row is the last one stored.
        EXPECT_EQ(t->alphaAt(0, 0), testPixels()[10 * 4 + 3]);

        ASSERT_TRUE(t->reloadPixels());
        EXPECT_TRUE(t->hasPixels());
        EXPECT_EQ(t->getPixels(), premultiplied(testPixels()));
    }
}

TEST_F(TextureMemoryTest, RawPixelsHaveNoSourceSoTheyStay)
{
    RefPtr<Texture> t = Texture::createWithPixels(5, 3, testPixels(), "raw");
    t->releasePixels();
    EXPECT_TRUE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), testPixels());
    EXPECT_TRUE(t->reloadPixels());
}

// A source that went away or changed size fails the reload and leaves the
// texture as it was: no pixels, hit tests still answered.
TEST_F(TextureMemoryTest, ReloadFailsSoftWhenTheSourceIsGoneOrChanged)
{
    RefPtr<Texture> gone = Texture::createWithFile("pic.png");
    RefPtr<Texture> resized = Texture::createWithFile("pic.png");
    gone->releasePixels();
    resized->releasePixels();
    // Asked before the source changes, so the masks are there.
    unsigned char alpha = gone->alphaAt(2, 1);
    EXPECT_EQ(resized->alphaAt(2, 1), alpha);

    fs::remove(dir / "pic.png");
    EXPECT_FALSE(gone->reloadPixels());
    EXPECT_FALSE(gone->hasPixels());
    EXPECT_EQ(gone->alphaAt(2, 1), alpha);

    ASSERT_TRUE(writePng((dir / "pic.png").string(), 2, 2, std::vector<unsigned char>(16, 9)));
    EXPECT_FALSE(resized->reloadPixels());
    EXPECT_FALSE(resized->hasPixels());
    EXPECT_EQ(resized->getPixelsWide(), 5);
    EXPECT_EQ(resized->alphaAt(2, 1), alpha);
}

// The cache reads only an image's size when loading it; whoever draws it
// decodes the pixels, and a mask is decoded only when alpha is asked for.
// A file that is no image fails to load; one whose body is cut short loads
// by its header and fails where it is decoded.
TEST_F(TextureMemoryTest, CacheLoadsTheSizeAndDecodesOnFirstNeed)
{
    RefPtr<Texture> full = Texture::createWithFile("pic.png");
    TextureCache* cache = TextureCache::getInstance();
    cache->removeAll();
    Texture* t = cache->addImage("pic.png");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getPixelsWide(), 5);
    EXPECT_EQ(t->getPixelsHigh(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(t->alphaAt(x, y), full->alphaAt(x, y)) << x << "," << y;
    ASSERT_TRUE(t->reloadPixels());
    EXPECT_EQ(t->getPixels(), premultiplied(testPixels()));

    std::vector<unsigned char> bytes = fileBytes();
    std::ofstream(dir / "cut.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 40);
    std::ofstream(dir / "text.png") << "not an image at all, only words";
    EXPECT_FALSE(cache->addImage("text.png"));
    Texture* cut = cache->addImage("cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->getPixelsWide(), 5);
    EXPECT_FALSE(cut->reloadPixels());
    EXPECT_EQ(cut->alphaAt(1, 1), 0);
    cache->removeAll();
}

// Two names of one file ("res/…" is also looked up without the folder) are
// one texture, decoded once; a name given another texture stops sharing.
TEST_F(TextureMemoryTest, NamesOfOneFileShareOneTexture)
{
    fs::create_directories(dir / "sub");
    fs::copy_file(dir / "pic.png", dir / "sub" / "pic.png");
    TextureCache* cache = TextureCache::getInstance();
    cache->removeAll();
    Texture* plain = cache->addImage("pic.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(cache->addImage("res/pic.png"), plain);
    EXPECT_NE(cache->addImage("sub/pic.png"), plain) << "another file of the same name";

    RefPtr<Texture> made = Texture::createWithPixels(1, 1, {0, 0, 0, 255}, "made");
    cache->add("pic.png", made.get());
    EXPECT_EQ(cache->addImage("pic.png"), made.get());
    Texture* again = cache->addImage((dir / "pic.png").string());
    ASSERT_TRUE(again);
    EXPECT_NE(again, made.get());
    EXPECT_EQ(again->getPixelsWide(), 5);
    cache->removeAll();
}

// Opacity is found from the alpha of every pixel, by each way of loading
// (full pixels, the cache's undecoded load once decoded, raw pixels); one pixel
// short of full alpha, at either end, makes an image translucent.
TEST_F(TextureMemoryTest, OpaqueOnlyWhenEveryPixelHasFullAlpha)
{
    std::vector<unsigned char> opaque = testPixels();
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    std::vector<unsigned char> firstShort = opaque, lastShort = opaque;
    firstShort[3] = 254;
    lastShort.back() = 254;
    ASSERT_TRUE(writePng((dir / "opaque.png").string(), 5, 3, opaque));
    ASSERT_TRUE(writePng((dir / "last.png").string(), 5, 3, lastShort));

    EXPECT_TRUE(Texture::createWithPixels(5, 3, opaque, "raw")->isOpaque());
    EXPECT_FALSE(Texture::createWithPixels(5, 3, firstShort, "raw")->isOpaque());
    EXPECT_FALSE(Texture::createWithPixels(5, 3, lastShort, "raw")->isOpaque());
    EXPECT_FALSE(Texture::createWithFile("pic.png")->isOpaque());
    RefPtr<Texture> file = Texture::createWithFile("opaque.png");
    EXPECT_TRUE(file->isOpaque());
    file->releasePixels();
    EXPECT_TRUE(file->isOpaque());

    TextureCache* cache = TextureCache::getInstance();
    cache->removeAll();
    cache->setKeepPixels(false);
    Texture* masked = cache->addImage("opaque.png");
    Texture* maskedShort = cache->addImage("last.png");
    ASSERT_TRUE(masked && maskedShort);
    EXPECT_FALSE(masked->hasPixels());
    EXPECT_FALSE(masked->isOpaque()) << "unknown, so hiding nothing, before it is decoded";
    EXPECT_EQ(masked->alphaAt(0, 0), 255);
    EXPECT_TRUE(masked->isOpaque()) << "found by the alpha mask";
    ASSERT_TRUE(maskedShort->reloadPixels());
    EXPECT_FALSE(maskedShort->isOpaque());
    cache->removeAll();
    cache->addImage("opaque.png")->reloadPixels();
    EXPECT_TRUE(cache->addImage("opaque.png")->isOpaque()) << "found by the pixels";
    cache->setKeepPixels(true);
    cache->removeAll();
}

// After a scene goes, images nothing else holds leave the cache (under all
// their names); one a node still holds stays, and a dropped one loads again.
TEST_F(TextureMemoryTest, UnusedImagesLeaveTheCache)
{
    fs::copy_file(dir / "pic.png", dir / "kept.png");
    TextureCache* cache = TextureCache::getInstance();
    cache->removeAll();
    ASSERT_TRUE(cache->addImage("pic.png"));
    ASSERT_TRUE(cache->addImage("res/pic.png"));
    RefPtr<Texture> held = cache->addImage("kept.png");
    ASSERT_TRUE(held);
    cache->removeUnused();
    EXPECT_EQ(cache->names(), std::vector<std::string>{"kept.png"});
    EXPECT_EQ(cache->addImage("kept.png"), held.get());
    Texture* again = cache->addImage("res/pic.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getPixelsWide(), 5);
    EXPECT_EQ(cache->addImage("pic.png"), again);
    cache->removeAll();
}

// The cache names what it holds: loaded images and added ones, not those
// that failed to load.
TEST_F(TextureMemoryTest, CacheNamesWhatItHolds)
{
    TextureCache* cache = TextureCache::getInstance();
    cache->removeAll();
    ASSERT_TRUE(cache->addImage("pic.png"));
    EXPECT_FALSE(cache->addImage("missing.png"));
    cache->add("made", Texture::createWithPixels(1, 1, {0, 0, 0, 255}, "made").get());
    std::vector<std::string> names = cache->names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"made", "pic.png"}));
    cache->removeAll();
    EXPECT_TRUE(cache->names().empty());
}

// Textures made from pixels: the buffer must hold exactly w × h RGBA pixels.
TEST(Texture, CreateWithPixelsNeedsExactlyTheImagesBytes)
{
    struct Case {
        int w, h;
        size_t bytes;
        bool ok;
    };
    const Case cases[] = {
        {2, 3, 24, true},
        {2, 3, 23, false},
        {2, 3, 25, false},
        {0, 3, 0, false},
        {2, -3, 0, false},
        // w × h × 4 = 2^32: zero in a 32-bit size_t (32-bit arm).
        {65536, 16384, 0, false},
        {32768, 32768, 0, false},
    };
    for (const Case& c : cases) {
        auto t = Texture::createWithPixels(c.w, c.h, std::vector<unsigned char>(c.bytes, 255), "t");
        EXPECT_EQ(t != nullptr, c.ok) << c.w << "x" << c.h << ", " << c.bytes << " bytes";
        if (t) {
            EXPECT_EQ(t->getPixelsWide(), c.w);
            EXPECT_EQ(t->alphaAt(c.w - 1, c.h - 1), 255);
        }
    }
}
