#pragma once
// ImageView: a widget that draws one image stretched to its content size.
// With ignoreContentAdaptWithSize(true) (the default) the content size
// follows the image on every load; with false it keeps the size it was
// given. A missing image keeps the size (renderers may show a placeholder).
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

class ImageView : public Widget {
  public:
    static RefPtr<ImageView> create();
    static RefPtr<ImageView> create(const std::string& image);
    const char* getTypeName() const override { return "ImageView"; }

    // False when the image is missing (the texture cache logs it).
    bool loadTexture(const std::string& image);
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getImageName() const { return imageName_; }
    bool setImageFromTimeline(const std::string& image) override { return loadTexture(image); }
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) override;

  protected:
    RefPtr<Texture> texture_;
    std::string imageName_;
    bool ignoreSize_ = true;
};

} // namespace eng
