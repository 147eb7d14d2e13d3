#pragma once
// A frame's drawing calls, recorded while the scene is walked and handed to
// the backend at the end, without what could not show:
//   - a clip whose shape is one rectangle covering the whole visible area
//     clips nothing: its shape pass is left out and its content drawn as
//     if unclipped;
//   - an opaque quad (an opaque image or a solid colour, at full alpha,
//     blended normally, outside any clip) covering the whole visible area
//     hides everything drawn before it, which is dropped.
// Either way every pixel comes out the same; the backend only fills less
// (a full-screen background no longer lands on the sea tiles under it).
// Without a visible area (a renderer that does not cull) nothing is left
// out. The arrays keep their capacity: a frame allocates nothing once they
// have grown (and they start with room for 2,048 quads, as GlesRenderer's).
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace eng {

class DrawQueue : public Renderer {
  public:
    // Room for a busy frame from the start, so drawn frames do not grow it.
    DrawQueue();
    // Starts a frame for `target`, whose visible area it takes.
    void begin(const Renderer& target);
    // Hands the recorded frame to `target` (between its beginFrame and
    // endFrame).
    void replay(Renderer& target) const;

    void beginFrame() override {}
    void drawQuad(Texture* texture, const Vertex quad[4]) override;
    void drawMissingTexture(const Vertex quad[4], const std::string& imageName) override;
    void setBlendFunc(const BlendFunc& blend) override;
    void beginStencil(float alphaThreshold) override;
    void beginStencilContent(bool inverted) override;
    void endStencil() override;
    void endFrame() override {}

    // Calls recorded for the frame so far (quads, clip steps, blend changes).
    size_t size() const { return used_; }

  private:
    // Only the fields of its kind are set.
    struct Op {
        enum Kind : unsigned char { Quad, Missing, Blend, Stencil, StencilContent, EndStencil } kind;
        bool inverted;   // StencilContent
        float threshold; // Stencil
        Texture* tex;    // Quad
        size_t name;     // Missing: index into names_
        BlendFunc blend; // Blend
        Vertex q[4];     // Quad, Missing
    };
    // An open clip: where its ops start, whether it is left out, and
    // whether its shapes are being drawn.
    struct Level {
        size_t first;
        float threshold;
        bool elided;
        bool writing;
    };
    Op& push(Op::Kind kind);
    // An axis-aligned quad over all of the visible area.
    bool coversVisibleArea(const Vertex q[4]) const;
    // Clips not left out that are open now.
    int openClips() const { return depth_ - elided_; }

    std::vector<Op> ops_; // the first used_ are this frame's
    size_t used_ = 0;
    std::vector<std::string> names_;
    size_t namesUsed_ = 0;
    std::vector<Level> levels_;
    int depth_ = 0, elided_ = 0;
    BlendFunc blend_;
};

} // namespace eng
