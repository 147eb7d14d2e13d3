/*
 * Draws the scene's quads on the CPU into an array of RGBA bytes, row 0 at the top. A frame starts
 * with beginFrame, which clears the array and resets the blend pair and the stencil depth;
 * textured, plain and missing-image quads then all pass through raster, which maps pixels back
 * into the quad and samples, masks and blends them. Clipping keeps one mask per nesting level:
 * shapes drawn after beginStencil mark it, beginStencilContent settles it, and later quads draw
 * only where it is set, until endStencil.
 */
#include "engine/backend/headless/SoftwareRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace eng {

SoftwareRenderer::SoftwareRenderer(int w, int h, float scaleX, float scaleY)
{
    resize(w, h, scaleX, scaleY);
}

// Call this with no stencil level open: the levels may be dropped here while depth_ stays as it
// is. Both scales must be non-zero, since the visible area is divided by them.
void SoftwareRenderer::resize(int w, int h, float scaleX, float scaleY)
{
    w_ = std::max(1, w);
    h_ = std::max(1, h);
    sx_ = scaleX;
    sy_ = scaleY;
    setVisibleArea(Rect(0, 0, static_cast<float>(w_) / sx_, static_cast<float>(h_) / sy_));
    // Only the byte count is compared: going from 200 × 100 to 100 × 200 keeps the array, and its
    // old contents stay until beginFrame clears them.
    if (rgba_.size() != static_cast<size_t>(w_) * h_ * 4) {
        rgba_.assign(static_cast<size_t>(w_) * h_ * 4, 0);
        levels_.clear();
    }
}

void SoftwareRenderer::beginFrame()
{
    // Opaque black, like a cleared window.
    for (size_t i = 0; i < rgba_.size(); i += 4) {
        rgba_[i] = rgba_[i + 1] = rgba_[i + 2] = 0;
        rgba_[i + 3] = 255;
    }
    depth_ = 0;
    quads_ = 0;
    blend_ = BlendFunc();
}

void SoftwareRenderer::drawQuad(Texture* texture, const Vertex quad[4])
{
    // Images are decoded when first drawn (and a GPU backend may have
    // released the CPU copy); one that no longer decodes shows as missing.
    if (texture && !texture->hasPixels() && !texture->reloadPixels()) return raster(nullptr, quad, true);
    raster(texture, quad, false);
}

void SoftwareRenderer::prepareTexture(Texture* texture)
{
    // The result can be ignored: drawQuad tries again and falls back to the checker pattern.
    if (texture && !texture->hasPixels()) texture->reloadPixels();
}

void SoftwareRenderer::drawMissingTexture(const Vertex quad[4], const std::string& imageName)
{
    logMissingOnce(imageName);
    raster(nullptr, quad, true);
}

void SoftwareRenderer::beginStencil(float alphaThreshold)
{
    // depth_ counts the open levels, not levels_.size(): closed levels stay in the vector so that
    // their mask memory is reused.
    if (static_cast<int>(levels_.size()) <= depth_) levels_.emplace_back();
    Level& l = levels_[static_cast<size_t>(depth_++)];
    l.mask.assign(static_cast<size_t>(w_) * h_, 0);
    l.threshold = alphaThreshold;
    l.writing = true;
}

void SoftwareRenderer::beginStencilContent(bool inverted)
{
    if (depth_ == 0) return;
    Level& l = levels_[static_cast<size_t>(depth_ - 1)];
    const unsigned char* outer = depth_ > 1 ? levels_[static_cast<size_t>(depth_ - 2)].mask.data() : nullptr;
    for (size_t i = 0; i < l.mask.size(); ++i) {
        // Call once per level, as a second inverted pass would flip the result. The enclosing mask
        // is merged in here, so raster need test only the innermost one: a pixel outside an
        // inverted shape counts as inside, but still ends at 0 where the outer mask is 0.
        bool inside = (l.mask[i] != 0) != inverted;
        l.mask[i] = (inside && (!outer || outer[i])) ? 1 : 0;
    }
    l.writing = false;
}

void SoftwareRenderer::endStencil()
{
    // The enclosing level's mask is in force again, unchanged. An endStencil without an open level
    // does nothing.
    if (depth_ > 0) --depth_;
}

namespace {

unsigned mul255(unsigned a, unsigned b)
{
    // Rounds to nearest, and 255 is an exact identity: mul255(a, 255) gives a.
    return (a * b + 127) / 255;
}

// Bilinear sample of a premultiplied image at (u, v), texel centres at
// (i + 0.5) / size, clamped at the edges; weights in 1/256 steps, as GPUs
// filter.
void sampleBilinear(const unsigned char* tp, int tw, int th, float u, float v, unsigned out[4])
{
    // With 4 texels, u = 0.5 gives fx = 1.5, an even mix of texels 1 and 2. At u = 0, fx is -0.5
    // and both neighbours clamp to texel 0.
    const float fx = u * static_cast<float>(tw) - 0.5f, fy = v * static_cast<float>(th) - 0.5f;
    const float flx = std::floor(fx), fly = std::floor(fy);
    const int wx = std::clamp(static_cast<int>((fx - flx) * 256.0f), 0, 256);
    const int wy = std::clamp(static_cast<int>((fy - fly) * 256.0f), 0, 256);
    const int x0 = std::clamp(static_cast<int>(flx), 0, tw - 1), x1 = std::clamp(static_cast<int>(flx) + 1, 0, tw - 1);
    const int y0 = std::clamp(static_cast<int>(fly), 0, th - 1), y1 = std::clamp(static_cast<int>(fly) + 1, 0, th - 1);
    const unsigned char* p00 = tp + (static_cast<size_t>(y0) * tw + x0) * 4;
    const unsigned char* p10 = tp + (static_cast<size_t>(y0) * tw + x1) * 4;
    const unsigned char* p01 = tp + (static_cast<size_t>(y1) * tw + x0) * 4;
    const unsigned char* p11 = tp + (static_cast<size_t>(y1) * tw + x1) * 4;
    const unsigned ax = 256 - static_cast<unsigned>(wx), bx = static_cast<unsigned>(wx);
    const unsigned ay = 256 - static_cast<unsigned>(wy), by = static_cast<unsigned>(wy);
    for (int c = 0; c < 4; ++c) {
        unsigned top = p00[c] * ax + p10[c] * bx, bottom = p01[c] * ax + p11[c] * bx;
        // The four weights add up to 65536, so the shift divides by their sum and 32768 rounds;
        // four equal texels come back unchanged.
        out[c] = (top * ay + bottom * by + 32768) >> 16;
    }
}

float blendFactor(BlendFactor f, const unsigned src[4], const unsigned char* dst, int c)
{
    switch (f) {
    case BlendFactor::Zero:
        return 0.0f;
    case BlendFactor::One:
        return 1.0f;
    case BlendFactor::SrcColor:
        return static_cast<float>(src[c]) / 255.0f;
    case BlendFactor::OneMinusSrcColor:
        return 1.0f - static_cast<float>(src[c]) / 255.0f;
    case BlendFactor::SrcAlpha:
        return static_cast<float>(src[3]) / 255.0f;
    case BlendFactor::OneMinusSrcAlpha:
        return 1.0f - static_cast<float>(src[3]) / 255.0f;
    case BlendFactor::DstAlpha:
        return static_cast<float>(dst[3]) / 255.0f;
    case BlendFactor::OneMinusDstAlpha:
        return 1.0f - static_cast<float>(dst[3]) / 255.0f;
    case BlendFactor::DstColor:
        return static_cast<float>(dst[c]) / 255.0f;
    case BlendFactor::OneMinusDstColor:
        return 1.0f - static_cast<float>(dst[c]) / 255.0f;
    }
    return 0.0f;
}

} // namespace

void SoftwareRenderer::setBlendFunc(const BlendFunc& blend)
{
    blend_ = blend;
}

// Quads from the scene graph are parallelograms (an affine image of a
// rectangle): each pixel centre is mapped back to (s, t) in the unit square
// spanned by the bottom-left → bottom-right and bottom-left → top-left edges.
void SoftwareRenderer::raster(const Texture* tex, const Vertex q[4], bool checker)
{
    // Counted before any early return, so stencil shapes, off-screen quads and quads without area
    // count too.
    ++quads_;
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = q[i].x * sx_;
        // Flips y: with h_ = 100 and sy_ = 2, y = 10 lands on 80.
        py[i] = static_cast<float>(h_) - q[i].y * sy_;
    }
    float e1x = px[1] - px[0], e1y = py[1] - py[0];
    float e2x = px[2] - px[0], e2y = py[2] - py[0];
    float det = e1x * e2y - e2x * e1y;
    // A quad without area would divide by zero below. A mirrored one only has a negative det,
    // which the signed inverse cancels.
    if (std::fabs(det) < 1e-6f) return;
    float inv = 1.0f / det;

    float minX = *std::min_element(px, px + 4), maxX = *std::max_element(px, px + 4);
    float minY = *std::min_element(py, py + 4), maxY = *std::max_element(py, py + 4);
    int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(w_ - 1, static_cast<int>(std::ceil(maxX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxY)));
    if (x0 > x1 || y0 > y1) return;

    const bool hasTex = tex && tex->getPixelsWide() > 0 && !checker;
    const int tw = hasTex ? tex->getPixelsWide() : 0, th = hasTex ? tex->getPixelsHigh() : 0;
    const unsigned char* tp = hasTex ? tex->getPixels().data() : nullptr;
    const float du1 = q[1].u - q[0].u, dv1 = q[1].v - q[0].v, du2 = q[2].u - q[0].u, dv2 = q[2].v - q[0].v;
    // The vertex colour premultiplied, like the images.
    const Color4B c = q[0].color;
    // Only the first corner's colour is used, so the tint is flat over the quad.
    const unsigned tint[4] = {mul255(c.r, c.a), mul255(c.g, c.a), mul255(c.b, c.a), c.a};
    Level* level = depth_ > 0 ? &levels_[static_cast<size_t>(depth_ - 1)] : nullptr;
    const bool writing = level && level->writing;
    unsigned char* mask = level ? level->mask.data() : nullptr;
    // A threshold of 1 takes every pixel of the shape, transparent or not.
    const bool anyPixel = level && level->threshold >= 1.0f;
    // The comparison is strict: 0.5 becomes 127, so alpha 128 marks the mask and 127 does not.
    const unsigned threshold = level ? static_cast<unsigned>(std::clamp(level->threshold, 0.0f, 1.0f) * 255.0f) : 0;
    const bool normal = blend_.isNormal();
    // Full alpha at every pixel hides the frame under it: copied, not blended
    // (the same bytes: src + dst × 0).
    const bool copy = normal && isOpaque(hasTex ? tex : nullptr, q);

    for (int y = y0; y <= y1; ++y) {
        float cy = static_cast<float>(y) + 0.5f - py[0];
        for (int x = x0; x <= x1; ++x) {
            float cx = static_cast<float>(x) + 0.5f - px[0];
            // Cramer's rule for (cx, cy) = s × e1 + t × e2.
            float s = (cx * e2y - cy * e2x) * inv;
            float t = (e1x * cy - e1y * cx) * inv;
            // Half-open, so quads laid side by side do not both draw a pixel centred on their
            // shared edge: s = 1 in one is s = 0 in the next.
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            size_t pi = static_cast<size_t>(y) * w_ + x;
            // Shapes skip this test; beginStencilContent cuts them to the outer level afterwards.
            if (mask && !writing && !mask[pi]) continue;

            unsigned src[4] = {tint[0], tint[1], tint[2], tint[3]};
            if (hasTex) {
                unsigned texel[4];
                sampleBilinear(tp, tw, th, q[0].u + s * du1 + t * du2, q[0].v + s * dv1 + t * dv2, texel);
                for (int k = 0; k < 4; ++k)
                    src[k] = mul255(texel[k], tint[k]);
            } else if (checker) {
                // Magenta and black squares of 16 pixels.
                bool on = ((x / 16) + (y / 16)) % 2 == 0;
                // The vertex alpha instead of 255 keeps the colour premultiplied. The squares
                // follow frame pixels, not the quad's own corners.
                src[0] = src[2] = on ? c.a : 0;
                src[1] = 0;
            }
            if (writing) {
                // Pixels are only ever set, so several shapes add up to their union. Without
                // anyPixel a threshold of 1 would pass nothing, as no alpha exceeds 255.
                if (anyPixel || src[3] > threshold) mask[pi] = 1;
                continue;
            }
            unsigned char* d = &rgba_[pi * 4];
            if (copy) {
                for (int k = 0; k < 4; ++k)
                    d[k] = static_cast<unsigned char>(src[k]);
                continue;
            }
            if (normal) {
                // Tests all four channels, not just alpha: a premultiplied pixel with zero alpha
                // but some colour still adds light.
                if ((src[0] | src[1] | src[2] | src[3]) == 0) continue;
                const unsigned ia = 255 - src[3];
                for (int k = 0; k < 4; ++k)
                    d[k] = static_cast<unsigned char>(std::min(255u, src[k] + mul255(d[k], ia)));
                continue;
            }
            unsigned char out[4];
            for (int k = 0; k < 4; ++k) {
                float v = static_cast<float>(src[k]) * blendFactor(blend_.src, src, d, k) +
                          static_cast<float>(d[k]) * blendFactor(blend_.dst, src, d, k);
                // Adding 0.5 rounds to nearest, and the clamp saturates: an additive 200 + 100
                // stores 255 instead of wrapping.
                out[k] = static_cast<unsigned char>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
            std::copy(out, out + 4, d);
        }
    }
}

} // namespace eng
