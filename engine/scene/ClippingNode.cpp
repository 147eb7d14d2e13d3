/*
 * Masks a subtree with a separately held stencil node: visit draws the stencil between
 * beginStencil and beginStencilContent, then does the ordinary node walk before endStencil. As the
 * stencil is not a child, enter, exit and cleanup have to be passed on to it by hand.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace eng {

RefPtr<ClippingNode> ClippingNode::create()
{
    return RefPtr<ClippingNode>(new ClippingNode());
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil)
{
    RefPtr<ClippingNode> n(new ClippingNode());
    n->setStencil(stencil);
    return n;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == stencil_.get()) return;
    if (stencil_ && running_) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && running_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity)
{
    if (!visible_) return;
    if (!stencil_) {
        // Without a stencil nothing is drawn, unless inverted (nothing is masked).
        if (inverted_) Node::visit(r, parentToWorld, parentOpacity);
        return;
    }
    // Only the stencil needs this product; Node::visit below takes parentToWorld and applies the
    // node's own transform itself.
    Affine world = parentToWorld * getNodeToParentTransform();
    r.beginStencil(alphaThreshold_);
    // Full opacity, so fading this node or its parents does not change the alpha that the
    // threshold tests.
    stencil_->visit(r, world, 1.0f);
    r.beginStencilContent(inverted_);
    Node::visit(r, parentToWorld, parentOpacity);
    r.endStencil();
}

// The stencil runs its actions (an animated mask) while this node runs.
void ClippingNode::onEnter()
{
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit()
{
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup()
{
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

} // namespace eng
