/*
 * Scales RGBA pictures to one width and paints them in a grid on one opaque sheet, under a title.
 * makeContactSheet makes the thumbnails first, since the tallest one sets the row height and with
 * it the size of the sheet to allocate. Ground, title, thumbnails and captions are then painted in
 * that order, later ones over earlier ones. fill clips at the picture's edges, so long text is cut
 * off there; blit does not clip and relies on the grid arithmetic.
 */
#include "tools/gallery/ContactSheet.h"

#include <algorithm>
#include <vector>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_easy_font.h>
#include <stb/stb_image_resize.h>

namespace gallery {

namespace {
constexpr int kGap = 16;
constexpr int kCaption = 30;  // room under each thumbnail for its name
constexpr int kTextScale = 2; // the built-in font is 7 pixels high
constexpr unsigned char kGround = 58;

void fill(Picture& p, int x0, int y0, int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    for (int y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x) {
            unsigned char* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            px[0] = r, px[1] = g, px[2] = b, px[3] = 255;
        }
}

// White text with its top left corner at (x, y), in the built-in font.
void text(Picture& p, int x, int y, const std::string& s)
{
    struct V {
        float x, y, z;
        unsigned char c[4];
    };
    // The font writes four vertices per quad and stops when the buffer is full. A 10-letter name
    // gets 10 * 64 + 64 = 704 vertices, room for 176 quads.
    std::vector<V> quads(s.size() * 64 + 64);
    int n = stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, quads.data(),
                                static_cast<int>(quads.size() * sizeof(V)));
    for (int q = 0; q < n; ++q) {
        const V* v = &quads[static_cast<size_t>(q) * 4];
        // Corners 0 and 2 lie opposite each other, so they give a stroke's origin and its size.
        int qx = static_cast<int>(v[0].x) * kTextScale, qy = static_cast<int>(v[0].y) * kTextScale;
        int qw = static_cast<int>(v[2].x - v[0].x) * kTextScale, qh = static_cast<int>(v[2].y - v[0].y) * kTextScale;
        fill(p, x + qx, y + qy, qw, qh, 255, 255, 255);
    }
}

// The caller must place the thumbnail wholly inside the sheet. Alpha becomes 255 whatever the
// source holds, which keeps the sheet opaque.
void blit(Picture& sheet, const Picture& thumb, int x0, int y0)
{
    for (int y = 0; y < thumb.height; ++y)
        for (int x = 0; x < thumb.width; ++x) {
            const unsigned char* s = &thumb.rgba[(static_cast<size_t>(y) * thumb.width + x) * 4];
            unsigned char* d = &sheet.rgba[(static_cast<size_t>(y0 + y) * sheet.width + x0 + x) * 4];
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        }
}
} // namespace

Picture makeContactSheet(const std::vector<Picture>& pictures, int columns, int thumbWidth, const std::string& title)
{
    Picture sheet;
    sheet.name = title;
    if (pictures.empty() || columns < 1 || thumbWidth < 1) return sheet;
    int thumbHeight = 0;
    std::vector<Picture> thumbs;
    for (const Picture& p : pictures) {
        Picture t;
        t.width = thumbWidth;
        // Keeps the aspect ratio, rounded down: 720 x 1280 at width 240 gives 1280 * 240 / 720 =
        // 426. The outer max keeps a very flat picture at least one row high.
        t.height = std::max(1, p.height * thumbWidth / std::max(1, p.width));
        t.rgba.resize(static_cast<size_t>(t.width) * t.height * 4);
        stbir_resize_uint8(p.rgba.data(), p.width, p.height, 0, t.rgba.data(), t.width, t.height, 0, 4);
        thumbHeight = std::max(thumbHeight, t.height);
        thumbs.push_back(std::move(t));
    }
    // Rounds up so that a part-filled last row counts: 7 pictures in 3 columns give (7 + 2) / 3 =
    // 3 rows.
    int rows = (static_cast<int>(thumbs.size()) + columns - 1) / columns;
    int top = kGap + kCaption;
    sheet.width = kGap + columns * (thumbWidth + kGap);
    sheet.height = top + rows * (thumbHeight + kCaption + kGap);
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
    fill(sheet, 0, 0, sheet.width, sheet.height, kGround, kGround, kGround);
    text(sheet, kGap, kGap / 2, title);
    for (size_t i = 0; i < thumbs.size(); ++i) {
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        int x = kGap + col * (thumbWidth + kGap);
        int y = top + row * (thumbHeight + kCaption + kGap);
        blit(sheet, thumbs[i], x, y);
        // The caption follows this thumbnail's own height, so it stays close to a picture shorter
        // than its row.
        text(sheet, x, y + thumbs[i].height + 8, pictures[i].name);
    }
    return sheet;
}

} // namespace gallery
