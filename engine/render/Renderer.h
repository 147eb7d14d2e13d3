#pragma once
// The narrow drawing interface a backend implements. Nodes emit textured
// quads in design coordinates; the backend maps design → pixels. Stencil
// calls implement ClippingNode: write the stencil's pixels whose alpha is
// above a threshold, then draw the content where the stencil is (or, when
// inverted, is not) set.
#include "engine/base/Types.h"

#include <cstdint>
#include <string>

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
    virtual void beginStencil(float alphaThreshold) = 0;
    virtual void beginStencilContent(bool inverted) = 0;
    virtual void endStencil() = 0;
    virtual void endFrame() = 0;
};

} // namespace eng
