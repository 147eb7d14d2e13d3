#pragma once
// The narrow drawing interface a backend implements. Nodes emit textured
// quads in design coordinates; the backend maps design → pixels. Stencil
// calls implement ClippingNode: write the stencil's pixels whose alpha is
// above a threshold, then draw the content where the stencil is (or, when
// inverted, is not) set. Quads outside the visible area are culled before
// they reach the backend (stencil shapes and clipped content alike: what
// lies off screen changes no visible pixel).
//
// Images are premultiplied (see BlendFunc) and sampled bilinearly, texel
// centres at (i + 0.5) / size, clamped at the edges; vertex colours are
// straight (the backend multiplies the colour by its alpha).
#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/render/BlendFunc.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Texture;

struct Vertex {
    float x, y; // design coordinates
    float u, v; // texture coordinates 0 … 1
    Color4B color;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    // Four corners in order: bottom left, bottom right, top left, top right.
    // A null texture draws a solid quad in the vertex colour.
    virtual void drawQuad(Texture* texture, const Vertex quad[4]) = 0;
    // A sprite whose image `imageName` is missing: backends that can show it
    // draw a visible placeholder; the default draws a solid quad.
    virtual void drawMissingTexture(const Vertex quad[4], const std::string& imageName)
    {
        (void)imageName;
        drawQuad(nullptr, quad);
    }
    // Blending of the quads from here on; every frame starts normal.
    // Backends that only count quads keep the default, which ignores it.
    virtual void setBlendFunc(const BlendFunc& blend) { (void)blend; }
    // Gets `texture` ready to draw now (decoded, uploaded), so the frame that
    // first shows it does no such work. Backends that draw no pixels keep the
    // default, which does nothing.
    virtual void prepareTexture(Texture* texture) { (void)texture; }
    virtual void beginStencil(float alphaThreshold) = 0;
    virtual void beginStencilContent(bool inverted) = 0;
    virtual void endStencil() = 0;
    virtual void endFrame() = 0;

    // The design-space area that reaches the screen. Drawing code does not
    // submit a quad whose bounds miss it; unset (the default) every quad is
    // submitted. Backends set it from their frame.
    void setVisibleArea(const Rect& area)
    {
        visibleArea_ = area;
        culling_ = true;
    }
    void clearVisibleArea() { culling_ = false; }
    // Whether quads are culled, and against what (see setVisibleArea).
    bool isCulling() const { return culling_; }
    const Rect& getVisibleArea() const { return visibleArea_; }
    // True when the quad's axis-aligned bounds miss the visible area.
    bool missesVisibleArea(const Vertex quad[4]) const
    {
        if (!culling_) return false;
        float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = quad[i].x < minX ? quad[i].x : minX;
            maxX = quad[i].x > maxX ? quad[i].x : maxX;
            minY = quad[i].y < minY ? quad[i].y : minY;
            maxY = quad[i].y > maxY ? quad[i].y : maxY;
        }
        return missesVisibleArea(Rect(minX, minY, maxX - minX, maxY - minY));
    }
    bool missesVisibleArea(const Rect& bounds) const { return culling_ && !bounds.intersectsRect(visibleArea_); }
    // Full alpha at every pixel of the quad: a solid one (no texture, or an
    // empty one, as every backend draws it) or an opaque image, at full
    // vertex alpha. Blended normally, it hides what lies under it.
    static bool isOpaque(const Texture* texture, const Vertex quad[4]);

  protected:
    // One log line per missing image, however often it is drawn.
    void logMissingOnce(const std::string& imageName)
    {
        if (std::find(missingLogged_.begin(), missingLogged_.end(), imageName) != missingLogged_.end()) return;
        missingLogged_.push_back(imageName);
        log("render: missing texture '%s' drawn as a placeholder", imageName.c_str());
    }

  private:
    Rect visibleArea_;
    bool culling_ = false;
    std::vector<std::string> missingLogged_;
};

} // namespace eng
