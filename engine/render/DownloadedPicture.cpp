/*
 * Decodes PNG bytes into premultiplied RGBA pixels and makes a texture of them. decodePixels()
 * checks from cheap to costly: byte count and signature first, then the header and its dimensions,
 * and only then allocates and decodes. It is separate from toTexture(), so it can run on a worker
 * thread with the result handed over in a DecodedPicture; decode() runs both in a row. Rejections
 * go through refuse(), which logs them.
 */
#include "engine/render/DownloadedPicture.h"

#include "engine/base/Log.h"

#include <cstring>
#include <memory>
#include <spng.h>
#include <vector>

namespace eng {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Ancillary chunks (text, ICC profiles) are skipped by the decode below but
// still read; a cap keeps one hostile chunk from costing memory.
constexpr size_t kMaxChunkBytes = 1u << 20;
constexpr size_t kMaxChunkCache = 4u << 20;

struct CtxFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

// Returns false so that a caller can log and fail in one statement.
bool refuse(const std::string& name, const char* reason)
{
    log("picture: refused '%s' (%s)", name.c_str(), reason && *reason ? reason : "unknown error");
    return false;
}

} // namespace

bool DownloadedPicture::hasPngSignature(const unsigned char* data, size_t len)
{
    return data && len >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

bool DownloadedPicture::decodePixels(const unsigned char* data, size_t len, const std::string& name,
                                     const PictureLimits& limits, DecodedPicture& out)
{
    if (!data || len == 0) return refuse(name, "empty");
    if (len > limits.maxBytes) return refuse(name, "file larger than the cap");
    if (!hasPngSignature(data, len)) return refuse(name, "not a PNG");

    std::unique_ptr<spng_ctx, CtxFree> ctx(spng_ctx_new(0));
    if (!ctx) return refuse(name, "out of memory");
    // Set before the header is read, so that libspng applies the limits to the header and to the
    // chunks after it.
    spng_set_image_limits(ctx.get(), static_cast<uint32_t>(limits.maxSide), static_cast<uint32_t>(limits.maxSide));
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCache);
    // A bad checksum in a critical chunk fails the decode; in an ancillary one only that chunk is
    // dropped.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    if (int err = spng_set_png_buffer(ctx.get(), data, len)) return refuse(name, spng_strerror(err));

    spng_ihdr ihdr{};
    if (int err = spng_get_ihdr(ctx.get(), &ihdr)) return refuse(name, spng_strerror(err));
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > static_cast<uint32_t>(limits.maxSide) ||
        ihdr.height > static_cast<uint32_t>(limits.maxSide))
        return refuse(name, "dimensions larger than the cap");
    size_t outLen = 0;
    if (int err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &outLen)) return refuse(name, spng_strerror(err));
    // Checked before the buffer is allocated; a 100 × 50 image must come to exactly 20000 bytes,
    // four per pixel.
    if (outLen > limits.maxPixelBytes || outLen != size_t(ihdr.width) * ihdr.height * 4)
        return refuse(name, "decoded size larger than the cap");

    std::vector<unsigned char> rgba(outLen);
    // SPNG_DECODE_TRNS turns a tRNS chunk into alpha, which the premultiply step below has to see.
    if (int err = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return refuse(name, spng_strerror(err));
    Texture::premultiply(rgba); // off the frame thread, where the worker decodes
    // out is written only from here on, so a refused picture leaves it as it was.
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    out.rgba = std::move(rgba);
    return true;
}

RefPtr<Texture> DownloadedPicture::toTexture(DecodedPicture&& picture, const std::string& name)
{
    RefPtr<Texture> t = Texture::createWithPixels(picture.width, picture.height, std::move(picture.rgba), name);
    if (!t) {
        refuse(name, "bad dimensions");
        return nullptr;
    }
    t->setShortLived(true);
    return t;
}

RefPtr<Texture> DownloadedPicture::decode(const unsigned char* data, size_t len, const std::string& name,
                                          const PictureLimits& limits)
{
    DecodedPicture picture;
    if (!decodePixels(data, len, name, limits, picture)) return nullptr;
    return toTexture(std::move(picture), name);
}

} // namespace eng
