/*
 * Fits the requested rectangle into the usable area less the frame: shrink first, then centre if
 * no place was given, then clamp the place.
 */
#include "desktop/WindowPlacement.h"

#include <algorithm>

WindowRect placeWindow(const WindowRect& wanted, bool hasPosition, const WindowRect& usable,
                       const WindowBorders& borders)
{
    // The client area may use what is left inside the frame.
    WindowRect area{usable.x + borders.left, usable.y + borders.top,
                    std::max(1, usable.w - borders.left - borders.right),
                    std::max(1, usable.h - borders.top - borders.bottom)};
    WindowRect r = wanted;
    r.w = std::max(1, r.w);
    r.h = std::max(1, r.h);
    if (r.w > area.w || r.h > area.h) {
        // The smaller ratio serves both sides: 1000x2000 in an 800x1000 area gives s = 0.5, so
        // 500x1000.
        double s = std::min(static_cast<double>(area.w) / r.w, static_cast<double>(area.h) / r.h);
        r.w = std::max(1, static_cast<int>(r.w * s));
        r.h = std::max(1, static_cast<int>(r.h * s));
    }
    if (!hasPosition) {
        r.x = area.x + (area.w - r.w) / 2;
        r.y = area.y + (area.h - r.h) / 2;
    }
    // Relies on the shrink above: std::clamp needs an upper bound not below the lower.
    r.x = std::clamp(r.x, area.x, area.x + area.w - r.w);
    r.y = std::clamp(r.y, area.y, area.y + area.h - r.h);
    return r;
}
