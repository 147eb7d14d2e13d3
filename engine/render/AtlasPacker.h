#pragma once
// Free space of one square atlas page, as a skyline: the page is filled
// from the bottom row up, and the skyline records how high each run of
// columns is filled. Rectangles arrive one at a time (in the order the game
// first draws its images) and each goes where its top ends lowest, which
// keeps the page dense without knowing what comes next.
#include <cstddef>
#include <vector>

namespace eng {

class AtlasPacker {
  public:
    explicit AtlasPacker(int size);
    // A free w × h place; false when the page has none.
    bool insert(int w, int h, int& x, int& y);
    void clear();
    int size() const { return size_; }

  private:
    struct Segment {
        int x, y, w; // columns x … x + w - 1 are filled below row y
    };
    // Lowest row at which w columns starting at segment i are free; -1 past
    // the page's edge.
    int fitAt(size_t i, int w, int h) const;
    int size_;
    std::vector<Segment> skyline_;
};

} // namespace eng
