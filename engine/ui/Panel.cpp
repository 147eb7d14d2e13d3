/*
 * Draws a rectangle's colour and image and, with clipping on, masks the subtree to that rectangle.
 * The setters only store state, which draw reads when it next runs. visit first drops a clipped
 * panel that cannot appear, then wraps Node::visit in a stencil pass.
 */
#include "engine/ui/Panel.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace eng {

RefPtr<Panel> Panel::create()
{
    return RefPtr<Panel>(new Panel());
}

Panel::Panel()
{
    anchor_ = Vec2(0, 0);
}

void Panel::setBackGroundColor(const Color4B& c)
{
    bgColor_ = c;
    hasColor_ = true;
}

// An empty name removes the image and also returns false, so false alone does not mean a failed
// load.
bool Panel::setBackGroundImage(const std::string& image)
{
    bgImage_ = image.empty() ? nullptr : TextureCache::getInstance()->addImage(image);
    return bgImage_ != nullptr;
}

void Panel::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity)
{
    if (!clipping_ || !visible_) {
        Node::visit(r, parentToWorld, parentOpacity);
        return;
    }
    Affine world = parentToWorld * getNodeToParentTransform();
    // All four corners are needed, since rotation or mirroring can make any of them the extreme
    // one. On a 720 wide screen a page starting at x = 720 gives min 720 >= 720 and is skipped.
    Vec2 bl = world.apply({0, 0}), br = world.apply({contentSize_.width, 0});
    Vec2 tl = world.apply({0, contentSize_.height}), tr = world.apply({contentSize_.width, contentSize_.height});
    // Clipped to a rectangle wholly off the screen (a page of a pager that
    // is not shown), nothing can appear: skip the stencil pass and the tree.
    const Size screen = Director::getInstance()->getVisibleSize();
    if (std::max({bl.x, br.x, tl.x, tr.x}) <= 0 || std::min({bl.x, br.x, tl.x, tr.x}) >= screen.width ||
        std::max({bl.y, br.y, tl.y, tr.y}) <= 0 || std::min({bl.y, br.y, tl.y, tr.y}) >= screen.height)
        return;
    Color4B white(255, 255, 255, 255);
    Vertex q[4] = {
        {bl.x, bl.y, 0, 1, white}, {br.x, br.y, 1, 1, white}, {tl.x, tl.y, 0, 0, white}, {tr.x, tr.y, 1, 0, white}};
    // The same against the renderer's own visible area, when it has one.
    if (r.missesVisibleArea(q)) return;
    // The early returns all lie above this line, so beginStencil is matched by endStencil.
    r.beginStencil(1.0f);
    r.drawQuad(nullptr, q);
    r.beginStencilContent(false);
    Node::visit(r, parentToWorld, parentOpacity);
    r.endStencil();
}

void Panel::draw(Renderer& r, const Affine& m, float opacity)
{
    Rect local(0, 0, contentSize_.width, contentSize_.height);
    if (hasColor_ && bgColor_.a > 0) {
        // The colour's alpha multiplies the opacity: alpha 51 at opacity 0.5 draws at 0.5 × 0.2 =
        // 0.1. color_ tints the image only.
        drawTexturedQuad(r, nullptr, m, local, Rect(), Color3B(bgColor_.r, bgColor_.g, bgColor_.b),
                         opacity * (bgColor_.a / 255.0f));
    }
    if (bgImage_) {
        Size ts = bgImage_->getContentSize();
        drawTexturedQuad(r, bgImage_.get(), m, local, Rect(0, 0, ts.width, ts.height), color_, opacity);
    }
}

} // namespace eng
