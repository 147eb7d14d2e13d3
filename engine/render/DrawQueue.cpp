#include "engine/render/DrawQueue.h"

#include "engine/render/Texture.h"

#include <algorithm>

namespace eng {

void DrawQueue::begin(const Renderer& target)
{
    ops_.clear();
    namesUsed_ = 0;
    levels_.clear();
    depth_ = elided_ = 0;
    blend_ = BlendFunc();
    if (target.isCulling())
        setVisibleArea(target.getVisibleArea());
    else
        clearVisibleArea();
}

void DrawQueue::push(const Op& op)
{
    ops_.push_back(op);
}

bool DrawQueue::coversVisibleArea(const Vertex q[4]) const
{
    if (!isCulling()) return false;
    // Axis-aligned, upright or turned a quarter (mirrored ones too).
    const bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x;
    const bool turned = q[0].x == q[1].x && q[2].x == q[3].x && q[0].y == q[2].y && q[1].y == q[3].y;
    if (!upright && !turned) return false;
    const float minX = std::min(q[0].x, q[3].x), maxX = std::max(q[0].x, q[3].x);
    const float minY = std::min(q[0].y, q[3].y), maxY = std::max(q[0].y, q[3].y);
    const Rect& a = getVisibleArea();
    return minX <= a.getMinX() && maxX >= a.getMaxX() && minY <= a.getMinY() && maxY >= a.getMaxY();
}

bool DrawQueue::isOpaque(const Texture* tex, const Vertex q[4])
{
    for (int i = 0; i < 4; ++i)
        if (q[i].color.a != 255) return false;
    return !tex || tex->isOpaque();
}

void DrawQueue::drawQuad(Texture* texture, const Vertex quad[4])
{
    const bool shape = depth_ > 0 && levels_.back().writing;
    // Whatever was drawn before lies under every pixel of this one.
    if (!shape && openClips() == 0 && blend_.isNormal() && isOpaque(texture, quad) && coversVisibleArea(quad))
        ops_.clear();
    Op op{};
    op.kind = Op::Quad;
    op.tex = texture;
    std::copy(quad, quad + 4, op.q);
    push(op);
}

void DrawQueue::drawMissingTexture(const Vertex quad[4], const std::string& imageName)
{
    if (namesUsed_ == names_.size()) names_.emplace_back();
    names_[namesUsed_] = imageName;
    Op op{};
    op.kind = Op::Missing;
    op.name = namesUsed_++;
    std::copy(quad, quad + 4, op.q);
    push(op);
}

void DrawQueue::setBlendFunc(const BlendFunc& blend)
{
    if (blend == blend_) return;
    blend_ = blend;
    Op op{};
    op.kind = Op::Blend;
    op.blend = blend;
    push(op);
}

void DrawQueue::beginStencil(float alphaThreshold)
{
    levels_.push_back(Level{ops_.size(), alphaThreshold, false, true});
    ++depth_;
    Op op{};
    op.kind = Op::Stencil;
    op.threshold = alphaThreshold;
    push(op);
}

void DrawQueue::beginStencilContent(bool inverted)
{
    if (depth_ == 0) return;
    Level& l = levels_.back();
    l.writing = false;
    // One shape that keeps every visible pixel: the clip cuts nothing.
    if (!inverted && ops_.size() == l.first + 2 && ops_.back().kind == Op::Quad) {
        const Op& shape = ops_.back();
        const bool whole = l.threshold >= 1.0f || isOpaque(shape.tex, shape.q);
        if (whole && coversVisibleArea(shape.q)) {
            ops_.resize(l.first);
            l.elided = true;
            ++elided_;
            return;
        }
    }
    Op op{};
    op.kind = Op::StencilContent;
    op.inverted = inverted;
    push(op);
}

void DrawQueue::endStencil()
{
    if (depth_ == 0) return;
    const bool elided = levels_.back().elided;
    levels_.pop_back();
    --depth_;
    if (elided) {
        --elided_;
        return;
    }
    Op op{};
    op.kind = Op::EndStencil;
    push(op);
}

void DrawQueue::replay(Renderer& target) const
{
    for (const Op& op : ops_) {
        switch (op.kind) {
        case Op::Quad:
            target.drawQuad(op.tex, op.q);
            break;
        case Op::Missing:
            target.drawMissingTexture(op.q, names_[op.name]);
            break;
        case Op::Blend:
            target.setBlendFunc(op.blend);
            break;
        case Op::Stencil:
            target.beginStencil(op.threshold);
            break;
        case Op::StencilContent:
            target.beginStencilContent(op.inverted);
            break;
        case Op::EndStencil:
            target.endStencil();
            break;
        }
    }
}

} // namespace eng
