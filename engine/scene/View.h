#pragma once
// The view: the device frame in pixels and the design size mapped onto it.
// ExactFit stretches the design size to fill the frame (each axis on its
// own); FixedWidth keeps the design width and derives the height from the
// frame's aspect ratio.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

enum class ResolutionPolicy { ExactFit, FixedWidth };

class View : public Ref {
  public:
    static RefPtr<View> create(Size frameSizePx) { return RefPtr<View>(new View(frameSizePx)); }
    explicit View(Size frameSizePx) : frame_(frameSizePx), design_(frameSizePx) { recompute(); }

    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size s)
    {
        frame_ = s;
        recompute();
    }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy p)
    {
        requested_ = Size(w, h);
        policy_ = p;
        hasDesign_ = true;
        recompute();
    }
    // Before a design size is set, the visible size equals the frame size.
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    ResolutionPolicy getPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Frame pixel (origin top left, y down) → design point (origin bottom left, y up).
    Vec2 frameToDesign(Vec2 px) const { return {px.x / scaleX_, (frame_.height - px.y) / scaleY_}; }
    Vec2 designToFrame(Vec2 d) const { return {d.x * scaleX_, frame_.height - d.y * scaleY_}; }

  private:
    void recompute()
    {
        if (!hasDesign_ || requested_.width <= 0 || requested_.height <= 0 || frame_.width <= 0 || frame_.height <= 0) {
            design_ = hasDesign_ ? requested_ : frame_;
            scaleX_ = scaleY_ = 1;
            return;
        }
        if (policy_ == ResolutionPolicy::ExactFit) {
            design_ = requested_;
            scaleX_ = frame_.width / requested_.width;
            scaleY_ = frame_.height / requested_.height;
        } else {
            scaleX_ = scaleY_ = frame_.width / requested_.width;
            design_ = Size(requested_.width, frame_.height / scaleY_);
        }
    }

    Size frame_;
    Size requested_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    bool hasDesign_ = false;
    float scaleX_ = 1, scaleY_ = 1;
};

} // namespace eng
