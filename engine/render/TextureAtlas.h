#pragma once
// Where a GPU renderer keeps small images: a few large pages, so that quads
// of different images still share one draw call. The renderer owns the
// pages' GPU textures (page n is its n-th); this class decides where each
// image goes, gives the block to upload, and maps an image's texture
// coordinates into its page.
//
// Every image is surrounded by kPadding pixels repeating its edge pixels:
// linear sampling at the image's border then reads the image's own colour,
// never a neighbour's. Images larger than half a page stay textures of
// their own (a page would hold few of them and they seldom batch anyway).
#include "engine/render/AtlasPacker.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace eng {

class TextureAtlas {
  public:
    static constexpr int kPadding = 2;

    // The image's own pixels on a page: columns x … x + w - 1, rows y …
    // y + h - 1 (row 0 at the top, as images are stored).
    struct Slot {
        int page = -1;
        int x = 0, y = 0, w = 0, h = 0;
    };

    explicit TextureAtlas(int pageSize);
    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // True when an image of w × h pixels goes onto a page.
    bool accepts(int w, int h) const;
    // A place for a w × h image, on an open page or a new one (pageCount()
    // grows then); false when the image does not go onto a page.
    bool place(int w, int h, Slot& slot);
    // The image of `slot` is gone. A page whose images are all gone is
    // empty again (its space is reused; its GPU texture can stay).
    void release(const Slot& slot);

    // The image's rows (RGBA, top first) with their padding: the block of
    // (w + 2 kPadding) × (h + 2 kPadding) to upload at (x - kPadding,
    // y - kPadding).
    static void padded(const unsigned char* rgba, int w, int h, std::vector<unsigned char>& block);
    // Texture coordinates over the image (0 … 1; outside is clamped, as
    // the image's own texture would) → over its page.
    void remap(const Slot& slot, float& u, float& v) const;
    // A quad of the image's own texture coordinates → the same quad on its page.
    void remapQuad(const Slot& slot, const Vertex quad[4], Vertex out[4]) const;

  private:
    struct Page {
        AtlasPacker packer;
        int images = 0;
    };
    int pageSize_;
    std::vector<Page> pages_;
};

} // namespace eng
