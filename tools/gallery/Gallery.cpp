/*
 * Turns shots into pictures and inspects the pixels for signs of an unfinished screen. renderShot
 * builds a Stage, lets the shot's steps drive the game there, then copies the frame out; renderAll
 * repeats this in list order. findFaults works on the finished pixels alone, so it needs no
 * running game.
 */
#include "tools/gallery/Gallery.h"

#include "tools/gallery/Stage.h"

#include <cstdio>

namespace gallery {

const std::vector<ScreenClass>& screenClasses()
{
    static const std::vector<ScreenClass> all = {
        {"normal", 720, 1280}, {"tall", 1080, 2160}, {"tall-3200", 1440, 3200}, {"tablet", 1536, 2048}};
    return all;
}

const std::vector<ScreenClass>& extraTallClasses()
{
    static const std::vector<ScreenClass> all = {{"tall-2340", 1080, 2340}, {"tall-1520", 720, 1520}};
    return all;
}

Picture renderShot(const ScreenClass& screen, const Shot& shot, const std::string& res)
{
    Picture p;
    p.name = shot.name;
    // A Stage per shot keeps one shot's progress out of the next. It is torn down on return, after
    // the pixels have been copied into the picture.
    Stage stage(screen, res);
    shot.reach(stage);
    stage.render(p.width, p.height, p.rgba);
    return p;
}

std::vector<Picture> renderAll(const ScreenClass& screen, const std::string& res)
{
    std::vector<Picture> out;
    for (const Shot& s : shots())
        out.push_back(renderShot(screen, s, res));
    return out;
}

namespace {
// Alpha is ignored, so a transparent black row counts as black too.
bool rowIsBlack(const Picture& p, int y)
{
    const unsigned char* row = p.rgba.data() + static_cast<size_t>(y) * p.width * 4;
    for (int x = 0; x < p.width; ++x)
        if (row[x * 4] || row[x * 4 + 1] || row[x * 4 + 2]) return false;
    return true;
}
} // namespace

std::vector<std::string> findFaults(const Picture& p)
{
    std::vector<std::string> faults;
    // This must come first: the row and pixel reads below index the buffer by width and height. A
    // 720 x 1280 picture needs exactly 3,686,400 bytes.
    if (p.width <= 0 || p.height <= 0 || p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4) {
        faults.push_back(p.name + ": no picture");
        return faults;
    }
    if (rowIsBlack(p, 0)) faults.push_back(p.name + ": the top row is pure black (a band above the screen)");
    if (rowIsBlack(p, p.height - 1))
        faults.push_back(p.name + ": the bottom row is pure black (a band below the screen)");
    long magenta = 0;
    int firstX = 0, firstY = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = p.rgba.data() + (static_cast<size_t>(y) * p.width + x) * 4;
            // The match is exact, so magenta blended with another colour, such as 254, 0, 255, is
            // not counted.
            if (px[0] == 255 && px[1] == 0 && px[2] == 255) {
                // The count is still 0 at the first hit alone, so the position kept is the topmost
                // one, and the leftmost in that row.
                if (magenta++ == 0) firstX = x, firstY = y;
            }
        }
    if (magenta) {
        char line[160];
        std::snprintf(line, sizeof line, ": %ld magenta placeholder pixels (the first at %d, %d): a missing image",
                      magenta, firstX, firstY);
        faults.push_back(p.name + line);
    }
    return faults;
}

} // namespace gallery
