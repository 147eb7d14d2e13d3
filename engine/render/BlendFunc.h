#pragma once
// How a quad's colour combines with the frame: frame = src × srcFactor +
// frame × dstFactor, the factors being those of OpenGL ES 2 (same numbers).
// Every image is premultiplied (its colour already multiplied by its alpha),
// so ordinary drawing is ONE, ONE_MINUS_SRC_ALPHA.
#include <optional>

namespace eng {

enum class BlendFactor : int {
    Zero = 0,
    One = 1,
    SrcColor = 0x0300,
    OneMinusSrcColor = 0x0301,
    SrcAlpha = 0x0302,
    OneMinusSrcAlpha = 0x0303,
    DstAlpha = 0x0304,
    OneMinusDstAlpha = 0x0305,
    DstColor = 0x0306,
    OneMinusDstColor = 0x0307,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    bool operator==(const BlendFunc&) const = default;
    bool isNormal() const { return *this == BlendFunc(); }

    // The pair a content file names (GL numbers, written for images of
    // straight alpha), for premultiplied images: a source factor of
    // SRC_ALPHA is already in the colour and becomes ONE. Nothing when a
    // number is no factor every backend blends with.
    static std::optional<BlendFunc> fromFile(int src, int dst)
    {
        std::optional<BlendFactor> s = factor(src), d = factor(dst);
        if (!s || !d) return std::nullopt;
        if (*s == BlendFactor::SrcAlpha) s = BlendFactor::One;
        return BlendFunc{*s, *d};
    }

  private:
    static std::optional<BlendFactor> factor(int gl)
    {
        if (gl == 0 || gl == 1 || (gl >= 0x0300 && gl <= 0x0307)) return static_cast<BlendFactor>(gl);
        return std::nullopt;
    }
};

} // namespace eng
