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

void SoftwareRenderer::resize(int w, int h, float scaleX, float scaleY)
{
    w_ = std::max(1, w);
    h_ = std::max(1, h);
    sx_ = scaleX;
    sy_ = scaleY;
    setVisibleArea(Rect(0, 0, static_cast<float>(w_) / sx_, static_cast<float>(h_) / sy_));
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
}

void SoftwareRenderer::drawQuad(Texture* texture, const Vertex quad[4])
{
    // A GPU backend may have released the CPU copy; this one needs it back.
    if (texture && !texture->hasPixels() && !texture->reloadPixels()) texture = nullptr;
    raster(texture, quad, false);
}

void SoftwareRenderer::drawMissingTexture(const Vertex quad[4], const std::string& imageName)
{
    logMissingOnce(imageName);
    raster(nullptr, quad, true);
}

void SoftwareRenderer::beginStencil(float alphaThreshold)
{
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
        bool inside = (l.mask[i] != 0) != inverted;
        l.mask[i] = (inside && (!outer || outer[i])) ? 1 : 0;
    }
    l.writing = false;
}

void SoftwareRenderer::endStencil()
{
    if (depth_ > 0) --depth_;
}

// Quads from the scene graph are parallelograms (an affine image of a
// rectangle): each pixel centre is mapped back to (s, t) in the unit square
// spanned by the bottom-left → bottom-right and bottom-left → top-left edges.
void SoftwareRenderer::raster(const Texture* tex, const Vertex q[4], bool checker)
{
    ++quads_;
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = q[i].x * sx_;
        py[i] = static_cast<float>(h_) - q[i].y * sy_;
    }
    float e1x = px[1] - px[0], e1y = py[1] - py[0];
    float e2x = px[2] - px[0], e2y = py[2] - py[0];
    float det = e1x * e2y - e2x * e1y;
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
    const Color4B c = q[0].color;
    Level* level = depth_ > 0 ? &levels_[static_cast<size_t>(depth_ - 1)] : nullptr;
    const bool writing = level && level->writing;
    unsigned char* mask = level ? level->mask.data() : nullptr;
    // A threshold of 1 takes every pixel of the shape, transparent or not.
    const bool anyPixel = level && level->threshold >= 1.0f;
    const unsigned threshold = level ? static_cast<unsigned>(std::clamp(level->threshold, 0.0f, 1.0f) * 255.0f) : 0;

    for (int y = y0; y <= y1; ++y) {
        float cy = static_cast<float>(y) + 0.5f - py[0];
        for (int x = x0; x <= x1; ++x) {
            float cx = static_cast<float>(x) + 0.5f - px[0];
            float s = (cx * e2y - cy * e2x) * inv;
            float t = (e1x * cy - e1y * cx) * inv;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            size_t pi = static_cast<size_t>(y) * w_ + x;
            if (mask && !writing && !mask[pi]) continue;

            unsigned r = c.r, g = c.g, b = c.b, a = c.a;
            if (hasTex) {
                float u = q[0].u + s * du1 + t * du2, v = q[0].v + s * dv1 + t * dv2;
                int tx = std::clamp(static_cast<int>(u * tw), 0, tw - 1);
                int ty = std::clamp(static_cast<int>(v * th), 0, th - 1);
                const unsigned char* tx4 = tp + (static_cast<size_t>(ty) * tw + tx) * 4;
                r = r * tx4[0] / 255;
                g = g * tx4[1] / 255;
                b = b * tx4[2] / 255;
                a = a * tx4[3] / 255;
            } else if (checker) {
                // Magenta and black squares of 16 pixels.
                bool on = ((x / 16) + (y / 16)) % 2 == 0;
                r = on ? 255 : 0;
                g = 0;
                b = on ? 255 : 0;
            }
            if (writing) {
                if (anyPixel || a > threshold) mask[pi] = 1;
                continue;
            }
            if (a == 0) continue;
            unsigned char* d = &rgba_[pi * 4];
            unsigned ia = 255 - a;
            d[0] = static_cast<unsigned char>((r * a + d[0] * ia) / 255);
            d[1] = static_cast<unsigned char>((g * a + d[1] * ia) / 255);
            d[2] = static_cast<unsigned char>((b * a + d[2] * ia) / 255);
            d[3] = static_cast<unsigned char>(a + d[3] * ia / 255);
        }
    }
}

} // namespace eng
