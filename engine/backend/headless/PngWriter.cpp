#include "engine/backend/headless/PngWriter.h"

#include "engine/base/Log.h"

#include <cstdint>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

bool writePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba)
{
    // The size in 64 bits: a 32-bit size_t (32-bit arm) wraps from 2^32 on.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4 ||
        !stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        log("screenshot: cannot write '%s'", path.c_str());
        return false;
    }
    return true;
}

} // namespace eng
