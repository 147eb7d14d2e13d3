#pragma once
// Button: a widget that draws one of three images stretched to its content
// size: disabled (when not enabled or not bright), pressed (while a touch
// is held over it) or normal. The content size is the normal image's size
// (a missing image keeps the size given). Missing pressed / disabled images
// fall back to the normal one.
//
// Pressed look, with zoom z = getZoomScale() (default 0.1):
//   - setPressedActionEnabled(true): the whole button, children included,
//     is drawn scaled by 1 + z about its centre while pressed ("scale its
//     children with it when pressed"); the node's own scale is untouched.
//   - otherwise, when the button has no pressed image of its own, only its
//     image is drawn scaled by 1 + z; with a pressed image, no zoom.
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

class Button : public Widget {
  public:
    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                                 const std::string& disabled = "");
    Button();
    const char* getTypeName() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    void loadTextureNormal(const std::string& name);
    void loadTexturePressed(const std::string& name);
    void loadTextureDisabled(const std::string& name);
    const std::string& getNormalFile() const { return normalName_; }
    // A timeline's image keyframe replaces the normal image.
    bool setImageFromTimeline(const std::string& image) override;
    // The image drawn now (null when missing).
    Texture* getCurrentTexture() const;

    void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float z) { zoomScale_ = z; }
    float getZoomScale() const { return zoomScale_; }

    void visit(Renderer& r, const Affine& parentToWorld, float parentOpacity) override;
    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) override;

  protected:
    // Extra node-space transform while pressed (identity when not zoomed).
    Affine zoomAboutCentre(float factor) const;

    RefPtr<Texture> normal_, pressed_, disabled_;
    std::string normalName_;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
};

} // namespace eng
