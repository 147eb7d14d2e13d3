#include "game/fishing/SeaContainer.h"

#include "engine/render/Renderer.h"
#include "game/fishing/ObjFish.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

eng::RefPtr<SeaContainer> SeaContainer::create()
{
    return eng::RefPtr<SeaContainer>(new SeaContainer());
}

void SeaContainer::reserveChildren(size_t extra)
{
    Node::reserveChildren(extra);
    reserveIndex();
}

void SeaContainer::rebuildIndex()
{
    const auto& children = getChildren();
    reserveIndex();
    rowOf_.assign(children.size(), -1);
    rowReach_.clear();
    placed_.clear();
    for (size_t i = 0; i < children.size(); ++i) {
        // Only children whose origin is their position and whose subtree has
        // a cull radius can be judged by a band.
        const eng::Node& child = *children[i];
        if (!isJudgedByOrigin(child)) continue;
        int row = -1;
        // ObjFish is final: the type test is exact and cheaper than a cast.
        if (typeid(child) == typeid(ObjFish)) {
            const auto& obj = static_cast<const ObjFish&>(child);
            if (obj.isInBand()) row = obj.getRow();
        } else {
            // Anything else (the depth rulers) by the band its position is
            // in, for as long as it stays there.
            const float band = std::ceil(-child.getPositionY() / ObjFish::kBandHeight);
            if (band >= 0 && band < 1e6f) row = static_cast<int>(band);
            if (row >= 0)
                placed_.push_back(
                    {&child, child.getPosition(), child.getScaleX(), child.getScaleY(), child.getCullRadius()});
        }
        if (row < 0) continue;
        const size_t r = static_cast<size_t>(row);
        if (rowReach_.size() <= r) rowReach_.resize(r + 1, 0.0f);
        // Node::isCulled's reach is at most this (see Node::isSurelyCulled).
        const float reach = child.getCullRadius() * (std::fabs(child.getScaleX()) + std::fabs(child.getScaleY()));
        rowReach_[r] = std::max(rowReach_[r], reach * 1.001f + 1.0f);
        rowOf_[i] = row;
    }
    mostReach_ = rowReach_.empty() ? 0.0f : *std::max_element(rowReach_.begin(), rowReach_.end());
    // Counting sort by row, stable: each row's children stay in drawing order.
    rowStart_.assign(rowReach_.size() + 1, 0);
    alwaysWalked_.clear();
    for (size_t i = 0; i < children.size(); ++i) {
        if (rowOf_[i] >= 0)
            ++rowStart_[static_cast<size_t>(rowOf_[i]) + 1];
        else
            alwaysWalked_.push_back(static_cast<uint32_t>(i));
    }
    for (size_t row = 1; row < rowStart_.size(); ++row)
        rowStart_[row] += rowStart_[row - 1];
    rowChildren_.resize(children.size() - alwaysWalked_.size());
    fill_.assign(rowStart_.begin(), rowStart_.end() - 1);
    for (size_t i = 0; i < children.size(); ++i)
        if (rowOf_[i] >= 0) rowChildren_[fill_[static_cast<size_t>(rowOf_[i])]++] = static_cast<uint32_t>(i);
    indexedVersion_ = getChildrenVersion();
    indexed_ = true;
    walkStale_ = true;
}

void SeaContainer::reserveIndex()
{
    // Rows are fewer than children: room for one per child covers them.
    const size_t room = std::max(children_.capacity(), children_.size()) + 1;
    for (auto* v : {&rowStart_, &rowChildren_, &alwaysWalked_, &shownRows_, &walkedRows_, &walk_, &fill_})
        v->reserve(room);
    rowReach_.reserve(room);
    rowOf_.reserve(room);
    placed_.reserve(room);
}

bool SeaContainer::placedChildrenMoved() const
{
    for (const Placed& p : placed_) {
        const eng::Node& c = *p.node;
        if (c.getPositionX() != p.at.x || c.getPositionY() != p.at.y || c.getScaleX() != p.scaleX ||
            c.getScaleY() != p.scaleY || c.getCullRadius() != p.cullRadius || !isJudgedByOrigin(c))
            return true;
    }
    return false;
}

bool SeaContainer::findShownRows(const eng::Renderer& r, const eng::Affine& world)
{
    shownRows_.clear();
    if (!r.isCulling() || world.b != 0 || world.c != 0 || world.d == 0) return false;
    const eng::Rect& area = r.getVisibleArea();
    const float stretch = std::fabs(world.a) + std::fabs(world.d);
    const float bottomEdge = area.getMinY() - 1.0f, topEdge = area.getMaxY() + 1.0f;
    // Row `row` holds local heights [-row × H, -row × H + H). Only the rows
    // within the largest reach of the screen can show (a row to spare on
    // each side covers rounding); each is then tested with its own reach.
    const float h = ObjFish::kBandHeight;
    const float margin = mostReach_ * stretch;
    float lo = (bottomEdge - margin - world.ty) / world.d, hi = (topEdge + margin - world.ty) / world.d;
    if (lo > hi) std::swap(lo, hi);
    const float rows = static_cast<float>(rowReach_.size());
    const float firstRow = std::clamp(std::floor(-hi / h) - 1.0f, 0.0f, rows);
    const float lastRow = std::clamp(std::ceil(-lo / h) + 1.0f, -1.0f, rows - 1.0f);
    for (float f = firstRow; f <= lastRow; f += 1.0f) {
        const size_t row = static_cast<size_t>(f);
        const float reach = rowReach_[row] * stretch;
        const float bottom = -static_cast<float>(row) * h;
        float wlo = world.d * bottom + world.ty, whi = world.d * (bottom + h) + world.ty;
        if (wlo > whi) std::swap(wlo, whi);
        if (!(whi + reach < bottomEdge || wlo - reach > topEdge)) shownRows_.push_back(static_cast<uint32_t>(row));
    }
    return true;
}

void SeaContainer::rebuildWalk()
{
    walk_.assign(alwaysWalked_.begin(), alwaysWalked_.end());
    for (uint32_t row : shownRows_)
        walk_.insert(walk_.end(), rowChildren_.begin() + rowStart_[row], rowChildren_.begin() + rowStart_[row + 1]);
    std::sort(walk_.begin(), walk_.end());
    walkedRows_.assign(shownRows_.begin(), shownRows_.end());
    walkStale_ = false;
}

void SeaContainer::visit(eng::Renderer& r, const eng::Affine& parentToWorld, float parentOpacity)
{
    if (!visible_ || isSurelyCulled(r, parentToWorld)) return;
    const eng::Affine world = parentToWorld * getNodeToParentTransform();
    if (isCulled(r, world)) return;
    getChildren(); // sorted first: the index follows the drawing order
    if (!indexed_ || indexedVersion_ != getChildrenVersion() || placedChildrenMoved()) rebuildIndex();
    if (!findShownRows(r, world)) {
        visitAt(r, world, parentOpacity);
        return;
    }
    // The rows shown change once in many frames: the walk only then.
    if (walkStale_ || shownRows_ != walkedRows_) rebuildWalk();
    visitChildrenAt(r, world, parentOpacity, walk_);
}
