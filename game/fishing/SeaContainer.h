#pragma once
// SeaContainer: the node that scrolls the sea. Its objects stay in the
// depth bands of their rows, so drawing it walks only the children of the
// rows near the screen (in the same order as a plain walk: only what could
// not show is left out); every other child is walked as usual. An object
// moved out of its band (tests do) is walked always from then on.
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
    // Per child in drawing order: its row, or -1 to walk it always.
    void rebuildIndex();
    // Marks in skip_ the children of rows that cannot show at `world`;
    // false when the rows cannot be told apart (a rotated sea).
    bool markHiddenRows(const eng::Renderer& r, const eng::Affine& world);

    bool indexed_ = false;
    bool skipValid_ = false; // skip_ follows rowHidden_
    unsigned indexedVersion_ = 0;
    std::vector<int> rowOf_;
    // The most, in this node's units, a row's objects reach beyond its band.
    std::vector<float> rowReach_;
    std::vector<uint8_t> rowHidden_, skip_;
};
