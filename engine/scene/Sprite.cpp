/*
 * Draws a texture, or a part of it, as one quad. Setting a texture resets the texture rectangle
 * and the content size to the full image, so setTextureRect() must come after it. draw() passes
 * this state to drawTexturedQuad(), which works out texture coordinates, alpha and transformed
 * corners and skips quads that would not show.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

RefPtr<Sprite> Sprite::create()
{
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::create(const std::string& imageName)
{
    RefPtr<Sprite> s(new Sprite());
    if (!s->setTexture(imageName)) return nullptr;
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* t)
{
    RefPtr<Sprite> s(new Sprite());
    s->setTexture(t);
    return s;
}

Sprite::Sprite()
{
    anchor_ = Vec2(0.5f, 0.5f);
}

bool Sprite::setTexture(const std::string& imageName)
{
    // Stored before loading so that draw() can name an image that is missing; the size and
    // rectangle keep their earlier values then.
    imageName_ = imageName;
    Texture* t = TextureCache::getInstance()->addImage(imageName);
    if (!t) {
        texture_ = nullptr;
        return false;
    }
    setTexture(t);
    // setTexture(t) put the texture's own name here; the requested name is restored.
    imageName_ = imageName;
    return true;
}

void Sprite::setTexture(Texture* t)
{
    texture_ = t;
    if (t) {
        imageName_ = t->getName();
        texRect_ = Rect(0, 0, t->getContentSize().width, t->getContentSize().height);
        setContentSize(t->getContentSize());
    }
}

void Sprite::setTextureRect(const Rect& r)
{
    texRect_ = r;
    setContentSize(r.size);
}

void Sprite::draw(Renderer& r, const Affine& m, float opacity)
{
    drawTexturedQuad(r, texture_.get(), m, Rect(0, 0, contentSize_.width, contentSize_.height), texRect_, color_,
                     opacity, flippedX_, &imageName_);
}

void drawTexturedQuad(Renderer& r, Texture* tex, const Affine& m, const Rect& lr, const Rect& tr, Color3B color,
                      float opacity, bool flipX, const std::string* missingImage)
{
    if (lr.size.width <= 0 || lr.size.height <= 0 || opacity <= 0) return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Turns pixels into 0..1: x from 64 to 128 in a texture 256 wide gives u from 0.25 to 0.5.
    // Without a texture or a width, the full range stays.
    if (tex && tex->getPixelsWide() > 0 && tex->getPixelsHigh() > 0 && tr.size.width > 0) {
        u0 = tr.getMinX() / tex->getPixelsWide();
        u1 = tr.getMaxX() / tex->getPixelsWide();
        v0 = tr.getMinY() / tex->getPixelsHigh();
        v1 = tr.getMaxY() / tex->getPixelsHigh();
    }
    if (flipX) std::swap(u0, u1);
    // Adding 0.5 rounds instead of truncating, so an opacity of 0.5 gives 128.
    auto a = static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    Color4B c(color.r, color.g, color.b, a);
    Vec2 bl = m.apply({lr.getMinX(), lr.getMinY()}), br = m.apply({lr.getMaxX(), lr.getMinY()});
    Vec2 tl = m.apply({lr.getMinX(), lr.getMaxY()}), trr = m.apply({lr.getMaxX(), lr.getMaxY()});
    // Texture v grows downwards; design y grows upwards.
    Vertex q[4] = {
        {bl.x, bl.y, u0, v1, c}, {br.x, br.y, u1, v1, c}, {tl.x, tl.y, u0, v0, c}, {trr.x, trr.y, u1, v0, c}};
    if (r.missesVisibleArea(q)) return;
    if (!tex && missingImage && !missingImage->empty())
        r.drawMissingTexture(q, *missingImage);
    else
        r.drawQuad(tex, q);
}

} // namespace eng
