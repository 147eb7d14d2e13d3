#pragma once
// TextAtlas: a number label drawn from a glyph strip. Glyph i of the image
// (left to right, then top to bottom when the image has several rows of
// itemHeight) is the character startChar + i. Each character takes
// itemWidth; characters outside the strip draw nothing but keep their
// width. Content size = characters × itemWidth by itemHeight.
// With a maximum width, a text wider than it is drawn smaller, keeping its
// proportions, so it stays inside the frame it is authored in: the content
// size is then maxWidth by itemHeight and the glyphs are centred vertically.
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {

class TextAtlas : public Widget {
  public:
    static RefPtr<TextAtlas> create();
    static RefPtr<TextAtlas> create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, const std::string& startCharMap);
    const char* getTypeName() const override { return "TextAtlas"; }

    // startCharMap: its first character is glyph 0.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // 0 (the default): no limit.
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }
    // How much the text is drawn smaller to fit (1 when it fits as it is).
    float getFitScale() const { return fit_; }
    Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& r, const Affine& nodeToWorld, float opacity) override;

  protected:
    void updateSize();
    std::string text_;
    RefPtr<Texture> texture_;
    int itemWidth_ = 0, itemHeight_ = 0;
    unsigned char startChar_ = 0;
    float maxWidth_ = 0;
    float fit_ = 1;
};

} // namespace eng
