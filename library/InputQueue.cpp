/*
 * Turns host touches and back keys into a bounded list of events that the frame thread collects in
 * one go. The table pointers_ remembers which fingers are down and where, and touch checks each
 * phase against it so that downs and ends pair up. The single mutex_ covers the list, the table
 * and the open state.
 */
#include "library/InputQueue.h"

#include "engine/base/Log.h"
#include "engine/event/EventListener.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Input = eng::Director::InputType;

namespace {
const char* callName(TouchPhase p)
{
    switch (p) {
    case TouchPhase::Began:
        return "touchBegan";
    case TouchPhase::Moved:
        return "touchMoved";
    case TouchPhase::Ended:
        return "touchEnded";
    case TouchPhase::Cancelled:
        return "touchCancelled";
    }
    return "touch";
}
} // namespace

// Changes only the bounds: fingers that are down and events already queued survive a resize.
void InputQueue::open(int widthPx, int heightPx)
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    width_ = static_cast<float>(widthPx);
    height_ = static_cast<float>(heightPx);
}

void InputQueue::close(const char* why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    // Keeps the pointer, not a copy, so the text must outlive the closed state; string literals
    // do.
    closedBecause_ = why;
    queued_.clear();
    backQueued_ = false;
    backDropped_ = 0;
    pointers_.fill(Pointer{});
}

// Expects mutex_ to be held, and returns false so that a caller can refuse and return in one
// statement.
bool InputQueue::refuse(const char* call, int pointerId, const char* why)
{
    refusals_.note("%s(pointer %d) refused: %s", call, pointerId, why);
    return false;
}

bool InputQueue::touch(TouchPhase phase, int id, float x, float y)
{
    const char* call = callName(phase);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return refuse(call, id, closedBecause_);
    // The id indexes pointers_, so this must come before the lookup.
    if (id < 0 || id > kMaxPointerId) return refuse(call, id, "pointer id out of range");
    Pointer& p = pointers_[static_cast<size_t>(id)];
    const bool finite = std::isfinite(x) && std::isfinite(y);

    if (phase == TouchPhase::Began) {
        if (p.down) return refuse(call, id, "that pointer is already down");
        if (!finite) return refuse(call, id, "coordinates are not finite");
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return refuse(call, id, "outside the surface");
        if (queued_.size() >= kMaxQueued) return refuse(call, id, "input queue full");
        p = {true, x, y};
        queued_.push_back({Input::TouchDown, id, x, y});
        return true;
    }
    if (!p.down) return refuse(call, id, "that pointer is not down");
    if (phase == TouchPhase::Moved) {
        if (!finite) return refuse(call, id, "coordinates are not finite");
        // Only moves are limited here. Ends and cancels skip the limit, or a full queue would
        // leave a finger down in the game.
        if (queued_.size() >= kMaxQueued) return refuse(call, id, "input queue full");
    }
    Input type = phase == TouchPhase::Moved             ? Input::TouchMove
                 : phase == TouchPhase::Ended && finite ? Input::TouchUp
                                                        : Input::TouchCancel;
    if (finite) {
        // A finger that slides off the edge still moves and ends on it.
        p.x = std::clamp(x, 0.0f, width_ - 1);
        // On a surface 1080 high, y = 1100 is stored as 1079. With coordinates that are not
        // finite, the last stored position is used.
        p.y = std::clamp(y, 0.0f, height_ - 1);
    }
    if (phase != TouchPhase::Moved) p.down = false;
    queued_.push_back({type, id, p.x, p.y});
    return true;
}

bool InputQueue::backKey()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) {
        refusals_.note("backKey refused: %s", closedBecause_);
        return false;
    }
    // Not noted as a refusal: the count is reported once by take.
    if (backQueued_) {
        ++backDropped_;
        return false;
    }
    // One check covers both events: at 255 queued, press and release both go in and make 257, so
    // the pair is never split.
    if (queued_.size() >= kMaxQueued) {
        refusals_.note("backKey refused: input queue full");
        return false;
    }
    backQueued_ = true;
    queued_.push_back({Input::KeyDown, eng::KEY_BACK, 0, 0});
    queued_.push_back({Input::KeyUp, eng::KEY_BACK, 0, 0});
    return true;
}

void InputQueue::take(std::vector<Event>& out)
{
    out.clear();
    int dropped = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The queue receives the caller's emptied vector, so both buffers are reused from frame to
        // frame.
        std::swap(out, queued_);
        backQueued_ = false;
        dropped = std::exchange(backDropped_, 0);
    }
    if (dropped > 0) eng::log("host: backKey: %d more back keys in this frame dropped", dropped);
}
