#pragma once
// SeaContainer: the node that scrolls the sea. Its objects stay in the
// depth bands of their rows, so drawing it walks only the children of the
// rows near the screen (in the same order as a plain walk: only what could
// not show is left out); every other child is walked as usual. An object
// moved out of its band (tests do) is walked always from then on. Other
// children with a cull radius (the depth rulers) count in the row of their
// position while they stay where they were indexed.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <vector>

class SeaContainer final : public eng::Node {
  public:
    static eng::RefPtr<SeaContainer> create();
    void visit(eng::Renderer& r, const eng::Affine& parentToWorld, float parentOpacity) override;
    // Room for `extra` more children, in the index too: what joins the sea
    // then (a catch's popup, a coin label) rebuilds it without allocating.
    void reserveChildren(size_t extra);
    // Called by an object that left its band: the row index is rebuilt.
    void objectLeftBand() { indexed_ = false; }

  private:
    // Sorts the children by row (in drawing order within each row); the
    // rest are walked always.
    void rebuildIndex();
    // Room for indexing as many children as the list has room for, so that
    // indexing them in a drawn frame (the first, or after a catch's popup
    // came) allocates nothing.
    void reserveIndex();
    // Whether a child's origin is its position and it has a cull radius.
    static bool isJudgedByOrigin(const eng::Node& child)
    {
        const eng::Vec2& anchor = child.getAnchorPoint();
        const eng::Size& size = child.getContentSize();
        return child.getCullRadius() > 0 && anchor.x * size.width == 0 && anchor.y * size.height == 0;
    }
    // Whether a child indexed by its position has moved (or changed scale
    // or reach) since.
    bool placedChildrenMoved() const;
    // The rows that can show at `world` into shownRows_; false when the rows
    // cannot be told apart (a rotated sea) or nothing is culled.
    bool findShownRows(const eng::Renderer& r, const eng::Affine& world);
    // The children to walk, in drawing order: those walked always and those
    // of the rows shown.
    void rebuildWalk();

    bool indexed_ = false;
    unsigned indexedVersion_ = 0;
    // Children by row: rowChildren_[rowStart_[row] … rowStart_[row + 1]) are
    // the positions (in drawing order) of that row's children.
    std::vector<uint32_t> rowStart_, rowChildren_, alwaysWalked_;
    // The most, in this node's units, a row's objects reach beyond its band.
    std::vector<float> rowReach_;
    float mostReach_ = 0;
    std::vector<uint32_t> shownRows_, walkedRows_; // this frame's, and those of walk_
    std::vector<uint32_t> walk_;
    bool walkStale_ = true; // the index changed since walk_ was made
    struct Placed {
        const eng::Node* node; // a child: the index is rebuilt when children change
        eng::Vec2 at;
        float scaleX, scaleY, cullRadius;
    };
    std::vector<Placed> placed_;
    std::vector<int> rowOf_; // rebuildIndex's own, kept for their room
    std::vector<uint32_t> fill_;
};
