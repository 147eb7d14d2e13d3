#pragma once
// A renderer that rasterises the scene into an RGBA pixel buffer on the CPU,
// with stencil masks for ClippingNode (nested levels combine), bilinear
// sampling and the blend pairs of BlendFunc, as the GPU backends draw. It needs no display, so the
// headless program (and CI) can take screenshots; the desktop program also
// falls back to it when no accelerated renderer exists. It counts the quads
// it was given, which tests read.
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace eng {

class SoftwareRenderer : public Renderer {
  public:
    // Target of w × h pixels; a design point p lands on pixel
    // (p.x * scaleX, h - p.y * scaleY).
    SoftwareRenderer(int w, int h, float scaleX, float scaleY);
    void resize(int w, int h, float scaleX, float scaleY);

    void beginFrame() override;
    void drawQuad(Texture* texture, const Vertex quad[4]) override;
    void prepareTexture(Texture* texture) override;
    void drawMissingTexture(const Vertex quad[4], const std::string& imageName) override;
    void setBlendFunc(const BlendFunc& blend) override;
    void beginStencil(float alphaThreshold) override;
    void beginStencilContent(bool inverted) override;
    void endStencil() override;
    void endFrame() override {}

    int width() const { return w_; }
    int height() const { return h_; }
    // Row 0 is the top row, 4 bytes per pixel; the frame starts opaque, so
    // the colours are those shown.
    const std::vector<unsigned char>& pixels() const { return rgba_; }
    // Quads drawn since the last beginFrame (stencil shapes included).
    int quadCount() const { return quads_; }

  private:
    void raster(const Texture* tex, const Vertex q[4], bool checker);

    int w_ = 0, h_ = 0;
    float sx_ = 1, sy_ = 1;
    std::vector<unsigned char> rgba_;
    // One mask per open clipping level (nested clipping ANDs them): while
    // its stencil is drawn it collects the shape, then it holds where the
    // content may draw. Buffers are kept for reuse across frames.
    struct Level {
        std::vector<unsigned char> mask;
        float threshold = 1;
        bool writing = true;
    };
    std::vector<Level> levels_;
    int depth_ = 0;
    int quads_ = 0;
    BlendFunc blend_;
};

} // namespace eng
