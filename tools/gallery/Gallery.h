#pragma once
// The gallery: every screen and popup of the game, rendered headless with
// the software rasteriser at one screen class, the way a player reaches it
// (the real launch, the real home pager, taps on the real buttons). The
// gallery program lays the pictures out on one contact sheet per class; the
// gallery test checks each picture for black bands and missing images.
#include <functional>
#include <string>
#include <vector>

namespace gallery {

// A phone or tablet size in pixels, and the name its sheet is written under.
struct ScreenClass {
    std::string name;
    int width = 0, height = 0;
};

// normal 720 × 1280, tall 1080 × 2160 and 1440 × 3200, tablet 1536 × 2048.
const std::vector<ScreenClass>& screenClasses();
// The phone sizes the tall screens are checked at as well (1080 × 2340, 720 × 1520).
const std::vector<ScreenClass>& extraTallClasses();

class Stage;

// One picture: a name and the steps that bring the game to it.
struct Shot {
    std::string name;
    std::function<void(Stage&)> reach;
};

const std::vector<Shot>& shots();

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; // row 0 at the top
};

// Renders every shot at one screen class, in the order of shots(). `res` is
// the built resource folder; saves go to a fresh temporary folder.
std::vector<Picture> renderAll(const ScreenClass& screen, const std::string& res);
// Renders one shot (a fresh game, launched at that screen size).
Picture renderShot(const ScreenClass& screen, const Shot& shot, const std::string& res);

// What is wrong with a picture, one line each: a top or bottom row of pure
// black (a band the screen does not cover), pure magenta pixels (the
// missing-image placeholder). Empty when it looks finished.
std::vector<std::string> findFaults(const Picture& picture);

} // namespace gallery
