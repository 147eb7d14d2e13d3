#pragma once
// Panel: the layout widget, a rectangle of its content size with an
// optional solid background colour (with alpha) drawn first, then an
// optional background image stretched over it, then the children. With
// clipping enabled the children are drawn only inside the rectangle (a
// stencil of the rectangle). Touch is off by default; when enabled the
// panel claims and swallows touches inside its rectangle. Anchor (0, 0).
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

class Panel : public Widget {
  public:
    static RefPtr<Panel> create();
    Panel();
    const char* getTypeName() const override { return "Panel"; }

    void setBackGroundColor(const Color4B& c);
    void removeBackGroundColor() { hasColor_ = false; }
    bool hasBackGroundColor() const { return hasColor_; }
    const Color4B& getBackGroundColor() const { return bgColor_; }
    // False when the image is missing (the texture cache logs it).
    bool setBackGroundImage(const std::string& image);
    Texture* getBackGroundImage() const { return bgImage_.get(); }
    void setClippingEnabled(bool c) { clipping_ = c; }
    bool isClippingEnabled() const { return clipping_; }
    bool clipsChildren() const override { return clipping_; }

    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) override;
    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) override;

  protected:
    bool hasColor_ = false;
    Color4B bgColor_;
    RefPtr<Texture> bgImage_;
    bool clipping_ = false;
};

} // namespace eng
