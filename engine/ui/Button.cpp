/*
 * Draws a button as one image stretched to its content size, picked from its enabled and touch
 * state each time it is drawn. The load methods take textures from the shared cache, and only the
 * normal one sets the size. The pressed zoom is applied either in visit, for the children too, or
 * in draw, for the image alone; pressedAction_ picks which, so the two never add up.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<Button> Button::create()
{
    return RefPtr<Button>(new Button());
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    RefPtr<Button> b(new Button());
    b->loadTextures(normal, pressed, disabled);
    return b;
}

Button::Button()
{
    setTouchEnabled(true);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& name)
{
    normalName_ = name;
    // An empty name or a failed load keeps the old size, yet normalName_ has already changed and
    // draw passes it on.
    normal_ = name.empty() ? nullptr : TextureCache::getInstance()->addImage(name);
    if (normal_) setContentSize(normal_->getContentSize());
}

bool Button::setImageFromTimeline(const std::string& image)
{
    loadTextureNormal(image);
    return normal_ != nullptr;
}

void Button::loadTexturePressed(const std::string& name)
{
    pressed_ = name.empty() ? nullptr : TextureCache::getInstance()->addImage(name);
}

void Button::loadTextureDisabled(const std::string& name)
{
    disabled_ = name.empty() ? nullptr : TextureCache::getInstance()->addImage(name);
}

Texture* Button::getCurrentTexture() const
{
    if (!enabled_ || !bright_) return disabled_ ? disabled_.get() : normal_.get();
    if (highlighted_) return pressed_ ? pressed_.get() : normal_.get();
    return normal_.get();
}

// Maps p to c + f * (p - c), so the centre stays put. With width 100 and f = 1.1, tx is 50 - 55 =
// -5, and the edges 0 and 100 land on -5 and 105.
Affine Button::zoomAboutCentre(float f) const
{
    float cx = contentSize_.width / 2, cy = contentSize_.height / 2;
    Affine z;
    z.a = z.d = f;
    z.tx = cx - f * cx;
    z.ty = cy - f * cy;
    return z;
}

void Button::visit(Renderer& r, const Affine& parentToWorld, float parentOpacity)
{
    if (pressedAction_ && highlighted_ && enabled_ && bright_ && zoomScale_ != 0) {
        // parent' · local = parent · local · zoom, so Node::visit draws everything zoomed.
        Affine local = getNodeToParentTransform();
        // A node scaled to zero has no inverse, so it is drawn without the zoom.
        if (local.a * local.d - local.b * local.c != 0) {
            Node::visit(r, parentToWorld * local * zoomAboutCentre(1 + zoomScale_) * local.inverse(), parentOpacity);
            return;
        }
    }
    Node::visit(r, parentToWorld, parentOpacity);
}

void Button::draw(Renderer& r, const Affine& m, float opacity)
{
    Texture* t = getCurrentTexture();
    Affine world = m;
    if (!pressedAction_ && highlighted_ && enabled_ && bright_ && !pressed_ && zoomScale_ != 0)
        world = m * zoomAboutCentre(1 + zoomScale_);
    Rect texRect = t ? Rect(0, 0, t->getContentSize().width, t->getContentSize().height) : Rect();
    drawTexturedQuad(r, t, world, Rect(0, 0, contentSize_.width, contentSize_.height), texRect, color_, opacity, false,
                     &normalName_);
}

} // namespace eng
