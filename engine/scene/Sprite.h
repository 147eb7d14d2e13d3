#pragma once
// Sprite: a node that draws a texture (or a part of it) over its content
// size. A sprite whose image is missing keeps its size and draws as a
// placeholder in renderers that show one.
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>

namespace eng {

class Sprite : public Node {
  public:
    static RefPtr<Sprite> create();
    // Null when the image cannot be loaded (the cache logs it).
    static RefPtr<Sprite> create(const std::string& imageName);
    static RefPtr<Sprite> createWithTexture(Texture* t);
    Sprite();
    const char* getTypeName() const override { return "Sprite"; }

    // Replaces the image and sets the content size to it; false when missing.
    bool setTexture(const std::string& imageName);
    void setTexture(Texture* t);
    bool setImageFromTimeline(const std::string& imageName) override { return setTexture(imageName); }
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getImageName() const { return imageName_; }
    // Sub-rectangle of the texture in pixels, origin top left.
    void setTextureRect(const Rect& r);
    const Rect& getTextureRect() const { return texRect_; }
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }

    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) override;

  protected:
    RefPtr<Texture> texture_;
    std::string imageName_;
    Rect texRect_;
    bool flippedX_ = false;
};

// Emits one textured quad covering `size` in node space (shared by sprites,
// image views, labels and particles). With a null texture and a non-empty
// `missingImage`, the renderer is told the image is missing.
void drawTexturedQuad(Renderer& r, Texture* tex, const Affine& m, const Rect& localRect, const Rect& texRectPx,
                      Color3B color, float opacity, bool flipX = false, const std::string* missingImage = nullptr);

} // namespace eng
