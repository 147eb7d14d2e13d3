/*
 * Records a frame's draw calls as ops in one array and plays them back to another renderer,
 * leaving out work that cannot show. begin() rewinds the array, the draw calls append through
 * push(), and replay() walks the result in order. Leaving out means moving used_ back, so blend_,
 * levels_ and depth_ follow the calls made, not the ops that survive.
 */
#include "engine/render/DrawQueue.h"

#include "engine/render/Texture.h"

#include <algorithm>

namespace eng {

DrawQueue::DrawQueue()
{
    ops_.resize(2048);
    levels_.reserve(16);
}

// With the target's area copied, culling questions put to the queue get the target's answers.
void DrawQueue::begin(const Renderer& target)
{
    used_ = 0;
    namesUsed_ = 0;
    levels_.clear();
    depth_ = elided_ = 0;
    blend_ = BlendFunc();
    if (target.isCulling())
        setVisibleArea(target.getVisibleArea());
    else
        clearVisibleArea();
}

DrawQueue::Op& DrawQueue::push(Op::Kind kind)
{
    // Ops are made once and written over in later frames.
    if (used_ == ops_.size()) ops_.emplace_back();
    // The reference holds until the next push, which may reallocate ops_; fields of other kinds
    // keep stale values.
    Op& op = ops_[used_++];
    op.kind = kind;
    return op;
}

bool DrawQueue::coversVisibleArea(const Vertex q[4]) const
{
    if (!isCulling()) return false;
    // Corners 0 and 3 are opposite: the bounds of an axis-aligned quad.
    const Rect& a = getVisibleArea();
    // Touching edges count as covered: for an area from 0 to 100, a quad from 0 to 100 passes, one
    // starting at 1 fails.
    if (std::min(q[0].x, q[3].x) > a.getMinX() || std::max(q[0].x, q[3].x) < a.getMaxX() ||
        std::min(q[0].y, q[3].y) > a.getMinY() || std::max(q[0].y, q[3].y) < a.getMaxY())
        return false;
    // Upright or turned a quarter (mirrored ones too).
    const bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x;
    const bool turned = q[0].x == q[1].x && q[2].x == q[3].x && q[0].y == q[2].y && q[1].y == q[3].y;
    return upright || turned;
}

// Rewinding also discards recorded blend changes, which works because this quad needs normal
// blending and every frame starts with it.
void DrawQueue::drawQuad(Texture* texture, const Vertex quad[4])
{
    // Whatever was drawn before lies under every pixel of this one.
    if (coversVisibleArea(quad) && openClips() == 0 && !(depth_ > 0 && levels_.back().writing) && blend_.isNormal() &&
        isOpaque(texture, quad))
        used_ = 0;
    Op& op = push(Op::Quad);
    // A bare pointer is stored, so the texture must stay alive until replay.
    op.tex = texture;
    for (int i = 0; i < 4; ++i)
        op.q[i] = quad[i];
}

void DrawQueue::drawMissingTexture(const Vertex quad[4], const std::string& imageName)
{
    if (namesUsed_ == names_.size()) names_.emplace_back();
    names_[namesUsed_] = imageName;
    Op& op = push(Op::Missing);
    op.name = namesUsed_++;
    for (int i = 0; i < 4; ++i)
        op.q[i] = quad[i];
}

void DrawQueue::setBlendFunc(const BlendFunc& blend)
{
    if (blend == blend_) return;
    blend_ = blend;
    push(Op::Blend).blend = blend;
}

void DrawQueue::beginStencil(float alphaThreshold)
{
    levels_.push_back(Level{used_, alphaThreshold, false, true});
    ++depth_;
    push(Op::Stencil).threshold = alphaThreshold;
}

void DrawQueue::beginStencilContent(bool inverted)
{
    if (depth_ == 0) return;
    Level& l = levels_.back();
    l.writing = false;
    // One shape that keeps every visible pixel: the clip cuts nothing.
    if (!inverted && used_ == l.first + 2 && ops_[used_ - 1].kind == Op::Quad) {
        // With first at 5, the Stencil op sits at 5 and the shape at 6, so used_ is 7. A second
        // shape or a blend change makes it larger, and the clip stays.
        const Op& shape = ops_[used_ - 1];
        const bool whole = l.threshold >= 1.0f || isOpaque(shape.tex, shape.q);
        if (whole && coversVisibleArea(shape.q)) {
            // Takes back both the Stencil op and the shape; the elided flag then keeps endStencil
            // from pushing an unmatched end.
            used_ = l.first;
            l.elided = true;
            ++elided_;
            return;
        }
    }
    push(Op::StencilContent).inverted = inverted;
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
    push(Op::EndStencil);
}

void DrawQueue::replay(Renderer& target) const
{
    for (size_t i = 0; i < used_; ++i) {
        const Op& op = ops_[i];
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
