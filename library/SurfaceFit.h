#pragma once
// Where the picture goes on a surface whose size changed after launch (split
// screen, a foldable, a rotation before the orientation lock applies): the
// design size and the screen class chosen at launch stay, and the launch
// frame is scaled as a whole to the largest rectangle of its aspect that
// fits the surface, centred, with black bars beside it. Touches are mapped
// through the same rectangle, so a tap on a button still hits it.
#include "engine/base/Types.h"

#include <algorithm>
#include <cmath>

struct SurfaceFit {
    // The launch frame, in pixels.
    int frameW = 1, frameH = 1;
    // The rectangle it is shown in, surface pixels, origin top left.
    int x = 0, y = 0, w = 1, h = 1;

    // The launch frame of frameW × frameH fitted into a surface of surfaceW × surfaceH.
    static SurfaceFit of(int frameW, int frameH, int surfaceW, int surfaceH)
    {
        const float scale = std::min(static_cast<float>(surfaceW) / static_cast<float>(frameW),
                                     static_cast<float>(surfaceH) / static_cast<float>(frameH));
        SurfaceFit f;
        f.frameW = frameW;
        f.frameH = frameH;
        f.w = std::clamp(static_cast<int>(std::lround(frameW * scale)), 1, surfaceW);
        f.h = std::clamp(static_cast<int>(std::lround(frameH * scale)), 1, surfaceH);
        f.x = (surfaceW - f.w) / 2;
        f.y = (surfaceH - f.h) / 2;
        return f;
    }
    // A surface pixel → the launch frame's pixel there.
    eng::Vec2 toFrame(eng::Vec2 surfacePx) const
    {
        return {(surfacePx.x - static_cast<float>(x)) * static_cast<float>(frameW) / static_cast<float>(w),
                (surfacePx.y - static_cast<float>(y)) * static_cast<float>(frameH) / static_cast<float>(h)};
    }
};
