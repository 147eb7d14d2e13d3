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

namespace eng {

struct PictureLimits {
    size_t maxBytes;      // compressed size
    int maxSide;          // width and height, pixels
    size_t maxPixelBytes; // decoded RGBA size
};

class DownloadedPicture {
  public:
    // The RGBA texture, or null and one log line "picture: refused '<name>' (<reason>)".
    static RefPtr<Texture> decode(const unsigned char* data, size_t len, const std::string& name,
                                  const PictureLimits& limits);
    // True when the bytes begin with the eight-byte PNG signature.
    static bool hasPngSignature(const unsigned char* data, size_t len);
};

} // namespace eng
