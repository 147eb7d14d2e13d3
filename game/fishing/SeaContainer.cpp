#include "game/fishing/SeaContainer.h"

#include "engine/render/Renderer.h"
#include "game/fishing/ObjFish.h"

#include <algorithm>
#include <cmath>

eng::RefPtr<SeaContainer> SeaContainer::create()
{
    return eng::RefPtr<SeaContainer>(new SeaContainer());
}

void SeaContainer::reserveChildren(size_t extra)
{
    Node::reserveChildren(extra);
    const size_t room = getChildren().capacity();
    rowOf_.reserve(room);
    skip_.reserve(room);
}

void SeaContainer::rebuildIndex()
{
    const auto& children = getChildren();
    rowOf_.assign(children.size(), -1);
    rowReach_.clear();
    for (size_t i = 0; i < children.size(); ++i) {
        auto* obj = dynamic_cast<ObjFish*>(children[i].get());
        // Only objects whose origin is their position and whose subtree has
        // a cull radius can be judged by their band.
        if (!obj || !obj->isInBand() || obj->getRow() < 0 || obj->getCullRadius() <= 0) continue;
        const eng::Vec2& anchor = obj->getAnchorPoint();
        const eng::Size& size = obj->getContentSize();
        if (anchor.x * size.width != 0 || anchor.y * size.height != 0) continue;
        const size_t row = static_cast<size_t>(obj->getRow());
        if (rowReach_.size() <= row) rowReach_.resize(row + 1, 0.0f);
        // Node::isCulled's reach is at most this (see Node::isSurelyCulled).
        const float reach = obj->getCullRadius() * (std::fabs(obj->getScaleX()) + std::fabs(obj->getScaleY()));
        rowReach_[row] = std::max(rowReach_[row], reach * 1.001f + 1.0f);
        rowOf_[i] = static_cast<int>(row);
    }
    rowHidden_.assign(rowReach_.size(), 0);
    skip_.assign(children.size(), 0);
    skipValid_ = false;
    indexedVersion_ = getChildrenVersion();
    indexed_ = true;
}

bool SeaContainer::markHiddenRows(const eng::Renderer& r, const eng::Affine& world)
{
    if (!r.isCulling() || world.b != 0 || world.c != 0) return false;
    const eng::Rect& area = r.getVisibleArea();
    const float stretch = std::fabs(world.a) + std::fabs(world.d);
    bool changed = !skipValid_;
    for (size_t row = 0; row < rowReach_.size(); ++row) {
        const float reach = rowReach_[row] * stretch;
        const float bottom = -static_cast<float>(row) * ObjFish::kBandHeight;
        float lo = world.d * bottom + world.ty, hi = world.d * (bottom + ObjFish::kBandHeight) + world.ty;
        if (lo > hi) std::swap(lo, hi);
        const uint8_t hidden = hi + reach < area.getMinY() - 1.0f || lo - reach > area.getMaxY() + 1.0f;
        changed |= hidden != rowHidden_[row];
        rowHidden_[row] = hidden;
    }
    // The rows on screen change once in many frames: the marks only then.
    if (changed)
        for (size_t i = 0; i < rowOf_.size(); ++i)
            skip_[i] = rowOf_[i] >= 0 && rowHidden_[static_cast<size_t>(rowOf_[i])];
    skipValid_ = true;
    return true;
}

void SeaContainer::visit(eng::Renderer& r, const eng::Affine& parentToWorld, float parentOpacity)
{
    if (!visible_ || isSurelyCulled(r, parentToWorld)) return;
    const eng::Affine world = parentToWorld * getNodeToParentTransform();
    if (isCulled(r, world)) return;
    getChildren(); // sorted first: the index follows the drawing order
    if (!indexed_ || indexedVersion_ != getChildrenVersion()) rebuildIndex();
    visitAt(r, world, parentOpacity, markHiddenRows(r, world) ? skip_.data() : nullptr);
}
