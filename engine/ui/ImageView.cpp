/*
 * Draws one cached image stretched over the widget's content size, which follows the image only
 * while ignoreSize_ is set.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<ImageView> ImageView::create()
{
    return RefPtr<ImageView>(new ImageView());
}

RefPtr<ImageView> ImageView::create(const std::string& image)
{
    RefPtr<ImageView> v(new ImageView());
    v->loadTexture(image);
    return v;
}

bool ImageView::loadTexture(const std::string& image)
{
    imageName_ = image;
    // An empty name or a failed load leaves the texture null and the size as it was, though
    // imageName_ already holds the new name.
    texture_ = image.empty() ? nullptr : TextureCache::getInstance()->addImage(image);
    if (texture_ && ignoreSize_) setContentSize(texture_->getContentSize());
    return texture_ != nullptr;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreSize_ = ignore;
    // Turning this on catches up at once with an image loaded while it was off.
    if (ignore && texture_) setContentSize(texture_->getContentSize());
}

void ImageView::draw(Renderer& r, const Affine& m, float opacity)
{
    Size ts = texture_ ? texture_->getContentSize() : Size();
    drawTexturedQuad(r, texture_.get(), m, Rect(0, 0, contentSize_.width, contentSize_.height),
                     Rect(0, 0, ts.width, ts.height), color_, opacity, false, &imageName_);
}

} // namespace eng
