/*
 * Places rectangles on a square page by tracking only the top edge of the filled area. insert()
 * asks fitAt() for the lowest free row at each run, picks the best, then rewrites the skyline so
 * that its runs stay sorted by x, cover the full width without gaps and differ in height from
 * their neighbours. Space buried under a placed rectangle is not reused until clear().
 */
#include "engine/render/AtlasPacker.h"

#include <algorithm>

namespace eng {

AtlasPacker::AtlasPacker(int size) : size_(std::max(1, size))
{
    clear();
}

void AtlasPacker::clear()
{
    skyline_.assign(1, Segment{0, 0, size_});
}

int AtlasPacker::fitAt(size_t i, int w, int h) const
{
    const int x = skyline_[i].x;
    if (x + w > size_) return -1;
    int y = 0;
    for (int left = w; left > 0 && i < skyline_.size(); ++i) {
        // The highest run underneath decides: over runs at rows 4 and 9 the rectangle rests on 9.
        y = std::max(y, skyline_[i].y);
        left -= skyline_[i].w;
    }
    return y + h <= size_ ? y : -1;
}

bool AtlasPacker::insert(int w, int h, int& x, int& y)
{
    if (w <= 0 || h <= 0 || w > size_ || h > size_) return false;
    size_t best = skyline_.size();
    // One above the highest top that fits, so the first fit found is taken.
    int bestTop = size_ + 1, bestWidth = 0;
    for (size_t i = 0; i < skyline_.size(); ++i) {
        int at = fitAt(i, w, h);
        if (at < 0) continue;
        // Lowest top first; on a tie the narrower run wastes less.
        if (at + h < bestTop || (at + h == bestTop && skyline_[i].w < bestWidth)) {
            best = i;
            bestTop = at + h;
            bestWidth = skyline_[i].w;
        }
    }
    if (best == skyline_.size()) return false;
    x = skyline_[best].x;
    y = bestTop - h;

    // The new run covers [x, x + w); shrink or drop the runs under it.
    skyline_.insert(skyline_.begin() + static_cast<std::ptrdiff_t>(best), Segment{x, bestTop, w});
    for (size_t i = best + 1; i < skyline_.size();) {
        Segment& s = skyline_[i];
        // For x = 0, w = 10 and a run at 6 of width 8, covered is 4: the run becomes x = 10, w =
        // 4.
        const int covered = x + w - s.x;
        if (covered <= 0) break;
        if (covered >= s.w) {
            skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        s.x += covered;
        s.w -= covered;
        break;
    }
    // Neighbours of one height are one run.
    for (size_t i = 0; i + 1 < skyline_.size();) {
        if (skyline_[i].y == skyline_[i + 1].y) {
            skyline_[i].w += skyline_[i + 1].w;
            skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
    return true;
}

} // namespace eng
