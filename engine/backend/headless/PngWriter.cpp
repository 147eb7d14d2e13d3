#include "engine/backend/headless/PngWriter.h"

#include "engine/base/Log.h"
#include "engine/file/OutputFile.h"

#include <cstdint>
#include <cstdlib>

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
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4) {
        log("screenshot: cannot write '%s': no picture", path.c_str());
        return false;
    }
    // Encoded in memory, then written with every step checked: the
    // library's own file writing ignores write errors.
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), w * 4, w, h, 4, &len);
    std::string why = "out of memory";
    bool ok = png && writeWholeFile(path, png, static_cast<size_t>(len), why);
    std::free(png);
    if (!ok) log("screenshot: cannot write '%s': %s", path.c_str(), why.c_str());
    return ok;
}

} // namespace eng
