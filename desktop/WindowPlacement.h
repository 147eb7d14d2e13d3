#pragma once
// Where a window goes: inside the usable area of the screen (without panels
// and docks, and without the window's own frame), at its remembered place
// when that is on screen, centred otherwise. A window larger than the area
// shrinks, keeping its aspect ratio, so the portrait game is never cut off.

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

// Space taken by the window manager's frame around the client area.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// `wanted` holds the size (and, when `hasPosition`, the place) asked for;
// `usable` is the screen's usable area. Returns the client rectangle.
WindowRect placeWindow(const WindowRect& wanted, bool hasPosition, const WindowRect& usable,
                       const WindowBorders& borders = {});
