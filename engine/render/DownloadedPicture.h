#pragma once
// Decoding of pictures that arrive from outside (the network, or a cache a
// host filled from it). Only PNG is accepted, checked by its signature
// before any decoder sees the bytes, and decoded by libspng, which is built
// and continuously fuzzed for untrusted input. The byte, side and pixel
// caps apply before any pixel memory is allocated. Every refusal logs one
// line naming the picture and the reason. Bundled resources do not come
// through here (Texture::createWithImageData).
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

struct PictureLimits {
    size_t maxBytes;      // compressed size
    int maxSide;          // width and height, pixels
    size_t maxPixelBytes; // decoded RGBA size
};

// Decoded RGBA pixels, row 0 at the top, ready for Texture::createWithPixels.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

class DownloadedPicture {
  public:
    // The pixels, or false and one log line as decode gives. Touches no
    // texture or renderer state, so any thread may call it.
    static bool decodePixels(const unsigned char* data, size_t len, const std::string& name,
                             const PictureLimits& limits, DecodedPicture& out);
    // A short-lived texture of decoded pixels (main thread).
    static RefPtr<Texture> toTexture(DecodedPicture&& picture, const std::string& name);
    // The RGBA texture, or null and one log line "picture: refused '<name>' (<reason>)".
    static RefPtr<Texture> decode(const unsigned char* data, size_t len, const std::string& name,
                                  const PictureLimits& limits);
    // True when the bytes begin with the eight-byte PNG signature.
    static bool hasPngSignature(const unsigned char* data, size_t len);
};

} // namespace eng
