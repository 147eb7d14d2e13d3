#pragma once
// ClippingNode: draws its children only where its stencil node draws
// pixels with alpha above the threshold (or, inverted, only where it does
// not). The stencil is not part of the tree: it is drawn with this node's
// transform, is never visible on its own and takes no touches.
#include "engine/scene/Node.h"

namespace eng {

class ClippingNode : public Node {
  public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);
    const char* getTypeName() const override { return "ClippingNode"; }

    // A running clipping node starts (and the old stencil stops) at once.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 0 … 1; stencil pixels with alpha above it count (1 = every drawn pixel).
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // beginStencil, stencil, beginStencilContent, children (and self), endStencil.
    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

  private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

} // namespace eng
