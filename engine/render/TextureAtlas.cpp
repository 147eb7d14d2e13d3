/*
 * Packs small images into shared square pages and converts their texture coordinates to page
 * coordinates. place() reserves a slot with padding on all sides, padded() builds the pixel block
 * that fills it, and remap() points at the image inside the padding. Each slot placed should be
 * released once, since a page's space returns only when its image count reaches zero.
 */
#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

namespace eng {

TextureAtlas::TextureAtlas(int pageSize) : pageSize_(std::max(1, pageSize)) {}

bool TextureAtlas::accepts(int w, int h) const
{
    // On a 1024 page, an image with its padding may be at most 512 on a side.
    return w > 0 && h > 0 && w + 2 * kPadding <= pageSize_ / 2 && h + 2 * kPadding <= pageSize_ / 2;
}

bool TextureAtlas::place(int w, int h, Slot& slot)
{
    if (!accepts(w, h)) return false;
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    int x = 0, y = 0;
    size_t page = 0;
    // The first page with room wins; a new one is added only when all refuse.
    for (; page < pages_.size(); ++page)
        if (pages_[page].packer.insert(pw, ph, x, y)) break;
    if (page == pages_.size()) {
        pages_.push_back(Page{AtlasPacker(pageSize_), 0});
        if (!pages_.back().packer.insert(pw, ph, x, y)) return false;
    }
    ++pages_[page].images;
    slot = Slot{static_cast<int>(page), x + kPadding, y + kPadding, w, h};
    return true;
}

void TextureAtlas::release(const Slot& slot)
{
    if (slot.page < 0 || slot.page >= pageCount()) return;
    Page& p = pages_[static_cast<size_t>(slot.page)];
    if (p.images > 0 && --p.images == 0) p.packer.clear();
}

void TextureAtlas::padded(const unsigned char* rgba, int w, int h, std::vector<unsigned char>& block)
{
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    block.resize(static_cast<size_t>(pw) * ph * 4);
    for (int row = 0; row < ph; ++row) {
        // Clamping repeats the edge rows into the padding, so bilinear sampling at a border does
        // not blend in a neighbour.
        const int from = std::clamp(row - kPadding, 0, h - 1);
        const unsigned char* src = rgba + static_cast<size_t>(from) * w * 4;
        unsigned char* dst = block.data() + static_cast<size_t>(row) * pw * 4;
        for (int i = 0; i < kPadding; ++i) {
            std::memcpy(dst + i * 4, src, 4);
            std::memcpy(dst + (kPadding + w + i) * 4, src + (w - 1) * 4, 4);
        }
        std::memcpy(dst + kPadding * 4, src, static_cast<size_t>(w) * 4);
    }
}

void TextureAtlas::remap(const Slot& slot, float& u, float& v) const
{
    const float size = static_cast<float>(pageSize_);
    // With slot.x 10, slot.w 20 and a page of 100, u 0.5 becomes (10 + 10) / 100 = 0.2. Clamping
    // keeps u outside 0 to 1 from reaching other slots.
    u = (static_cast<float>(slot.x) + std::clamp(u, 0.0f, 1.0f) * static_cast<float>(slot.w)) / size;
    v = (static_cast<float>(slot.y) + std::clamp(v, 0.0f, 1.0f) * static_cast<float>(slot.h)) / size;
}

void TextureAtlas::remapQuad(const Slot& slot, const Vertex quad[4], Vertex out[4]) const
{
    for (int i = 0; i < 4; ++i) {
        out[i] = quad[i];
        remap(slot, out[i].u, out[i].v);
    }
}

} // namespace eng
