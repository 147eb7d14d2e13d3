/*
 * Checks decoding of downloaded PNG bytes into premultiplied textures, and the refusal of anything
 * else. Test images are written to disk by the engine's own PNG writer, read back as bytes, and
 * then used whole, cut short or patched. Each refusal must give a null texture and exactly one log
 * line with a reason, which a scoped log capture collects.
 */
#include "engine/render/DownloadedPicture.h"

#include "engine/backend/headless/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

// In order: bytes in the file (2 MiB), pixels along a side, and bytes once decoded (2048 × 2048 ×
// 4 = 16 MiB).
const PictureLimits kLimits{2u << 20, 2048, size_t(2048) * 2048 * 4};

std::vector<unsigned char> pngBytes(int w, int h)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 7);
    std::string path = (std::filesystem::temp_directory_path() / ("hookly_pic_" + std::to_string(::getpid()) + "_" +
                                                                  std::to_string(w) + "x" + std::to_string(h) + ".png"))
                           .string();
    EXPECT_TRUE(writePng(path, w, h, rgba));
    bool ok = false;
    auto bytes = FileUtils::getInstance()->getDataFromFile(path, &ok);
    std::filesystem::remove(path);
    return bytes;
}

// The checksum PNG chunks use, computed bit by bit. Subtracting the low bit from zero gives a mask
// of all ones or all zeros, so the polynomial is applied only when that bit was set.
uint32_t crc32(const unsigned char* p, size_t n)
{
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG stores its numbers with the highest byte first: 2049 (0x0801) is written as 00 00 08 01.
void putBE(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// A real PNG whose header claims other dimensions (checksum fixed, so only
// the caps can refuse it): a tiny file that asks for an enormous bitmap.
std::vector<unsigned char> withClaimedSize(std::vector<unsigned char> png, uint32_t w, uint32_t h)
{
    putBE(png, 16, w);
    putBE(png, 20, h);
    // The checksum covers the chunk's 4 type bytes and 13 data bytes, 17 in all from offset 12,
    // and sits right after them at 29. It must be computed after both sizes are patched.
    putBE(png, 29, crc32(png.data() + 12, 17));
    return png;
}

// Collects log lines for as long as it lives, then puts the previous sink back. The vector is
// declared first so that it exists before the sink that writes to it is installed.
struct LogCapture {
    std::vector<std::string> lines;
    LogSink old = setLogSink([this](const std::string& l) { lines.push_back(l); });
    ~LogCapture() { setLogSink(old); }
};

} // namespace

TEST(DownloadedPicture, DecodesAPngToRgba)
{
    LogCapture log;
    auto bytes = pngBytes(3, 2);
    RefPtr<Texture> t = DownloadedPicture::decode(bytes.data(), bytes.size(), "icon", kLimits);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    ASSERT_EQ(t->getPixels().size(), 24u);
    // Premultiplied: each colour times its pixel's alpha.
    for (size_t i = 0; i < 24; ++i) {
        // i | 3 is the index of the alpha byte in the same pixel. For i = 4 the value is 28 and
        // alpha is 7 × 7 = 49, giving (28 × 49 + 127) / 255 = 5; adding 127 rounds to nearest. The
        // largest value, 23 × 7 = 161, does not wrap.
        const unsigned alpha = (i | 3) * 7, value = i * 7;
        EXPECT_EQ(t->getPixels()[i], i % 4 == 3 ? value : (value * alpha + 127) / 255) << i;
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST(DownloadedPicture, RefusesWithOneLogLineEach)
{
    const auto png = pngBytes(8, 8);
    // The opening of a baseline JPEG with a Huffman table: never handed to a decoder.
    const std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01,
                                             0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x1F};
    const std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    std::vector<unsigned char> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<unsigned char> badCrc = png;
    // Byte 29 starts the header's checksum, so the header fields themselves stay correct and only
    // the check fails.
    badCrc[29] ^= 0xFF;

    // The two cap cases at the end set the limit one below what the picture needs: its file size
    // less one, and 255 bytes for the 256 that 8 × 8 pixels take.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        PictureLimits limits;
        const char* reason; // part of the log line
    } cases[] = {
        {"empty", {}, kLimits, "empty"},
        {"jpeg", jpeg, kLimits, "not a PNG"},
        {"gif", gif, kLimits, "not a PNG"},
        {"signature only", std::vector<unsigned char>(png.begin(), png.begin() + 8), kLimits, "("},
        {"truncated", truncated, kLimits, "("},
        {"header checksum", badCrc, kLimits, "("},
        {"16384 x 16384 claimed", withClaimedSize(png, 16384, 16384), kLimits, "("},
        {"2049 wide", withClaimedSize(png, 2049, 1), kLimits, "("},
        {"over the byte cap", png, {png.size() - 1, 2048, 1u << 24}, "file larger than the cap"},
        {"over the pixel cap", png, {1u << 20, 2048, 8 * 8 * 4 - 1}, "decoded size larger than the cap"},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so a line left by one cannot count for the next.
        LogCapture log;
        RefPtr<Texture> t = DownloadedPicture::decode(c.bytes.data(), c.bytes.size(), "pic", c.limits);
        EXPECT_FALSE(t) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find("picture: refused 'pic' ("), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << c.what << ": " << log.lines[0];
        // Cases whose expected reason is just "(" leave the wording open; this makes sure there is
        // some.
        EXPECT_EQ(log.lines[0].find("()"), std::string::npos) << c.what << ": empty reason";
    }
}

TEST(DownloadedPicture, TheSideCapIsInclusive)
{
    // Exactly at the cap of 2048; the 2049 case above is the nearest one refused.
    auto bytes = pngBytes(2048, 1);
    EXPECT_TRUE(DownloadedPicture::decode(bytes.data(), bytes.size(), "wide", kLimits));
}
