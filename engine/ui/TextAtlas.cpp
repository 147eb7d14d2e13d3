/*
 * Draws text by cutting equal cells out of one texture, one cell per byte. The setters store their
 * input and call updateSize, which derives the fit scale and the content size. draw then uses that
 * stored scale, so a change to the text, cell size or maximum width must go through updateSize.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<TextAtlas> TextAtlas::create()
{
    return RefPtr<TextAtlas>(new TextAtlas());
}

RefPtr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& file, int w, int h,
                                    const std::string& start)
{
    RefPtr<TextAtlas> t(new TextAtlas());
    t->setProperty(text, file, w, h, start);
    return t;
}

void TextAtlas::setProperty(const std::string& text, const std::string& file, int w, int h, const std::string& start)
{
    texture_ = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    itemWidth_ = w > 0 ? w : 0;
    itemHeight_ = h > 0 ? h : 0;
    // The unsigned cast here and in draw keeps bytes above 127 from turning negative where char is
    // signed.
    startChar_ = start.empty() ? 0 : static_cast<unsigned char>(start[0]);
    text_ = text;
    updateSize();
}

void TextAtlas::setString(const std::string& text)
{
    text_ = text;
    updateSize();
}

void TextAtlas::setMaxWidth(float width)
{
    maxWidth_ = width > 0 ? width : 0;
    updateSize();
}

void TextAtlas::updateSize()
{
    float natural = static_cast<float>(text_.size()) * static_cast<float>(itemWidth_);
    // Ten characters of width 30 are 300 wide; a maximum of 240 gives 240 / 300 = 0.8. Empty text
    // has width 0, which never exceeds the maximum, so there is no division by zero.
    fit_ = maxWidth_ > 0 && natural > maxWidth_ ? maxWidth_ / natural : 1;
    setContentSize(Size(natural * fit_, static_cast<float>(itemHeight_)));
}

void TextAtlas::draw(Renderer& r, const Affine& m, float opacity)
{
    if (!texture_ || itemWidth_ <= 0 || itemHeight_ <= 0) return;
    int cols = texture_->getPixelsWide() / itemWidth_;
    int rows = texture_->getPixelsHigh() / itemHeight_;
    if (cols <= 0 || rows <= 0) return;
    float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    // At scale 0.8 a cell 40 high is drawn 32 high, starting at y = 4.
    float dw = w * fit_, dh = h * fit_, y = (h - dh) / 2;
    for (size_t i = 0; i < text_.size(); ++i) {
        int glyph = static_cast<int>(static_cast<unsigned char>(text_[i])) - startChar_;
        if (glyph < 0 || glyph >= cols * rows) continue;
        // With '0' as the start and 5 columns, '7' is glyph 7: column 2, row 1.
        Rect tex(static_cast<float>(glyph % cols) * w, static_cast<float>(glyph / cols) * h, w, h);
        drawTexturedQuad(r, texture_.get(), m, Rect(static_cast<float>(i) * dw, y, dw, dh), tex, color_, opacity);
    }
}

} // namespace eng
