#pragma once
// Touches and the back key as the host delivers them: on any thread, in
// surface pixels (origin top left, y down). Each call is checked here, on
// the caller's thread, and queued; the frame thread takes the queue at the
// start of its next frame. Nothing of the engine runs on the caller's thread.
//
// Checks: the queue must be open (the game runs, has a surface and is not
// paused); pointer ids are 0 … kMaxPointerId; a touch begins on the surface
// with finite coordinates, on a pointer that is not down; moves and ends
// need a pointer that is down, and are clamped onto the surface; an end with
// coordinates that are not finite becomes a cancel at the pointer's last
// position, so no pointer is ever left down. The queue is bounded: when it
// is full, new touches, moves and keys are refused, while ends still go in
// (at most one per pointer that is down). At most one back key waits for a
// frame: the game handles one per frame (each may open the exit dialog and
// write the save), so the extra ones are dropped, with one line per frame.
#include "engine/scene/Director.h"
#include "library/RefusalLog.h"

#include <array>
#include <mutex>
#include <vector>

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class InputQueue {
  public:
    static constexpr int kMaxPointerId = 31;
    static constexpr size_t kMaxQueued = 256;

    struct Event {
        eng::Director::InputType type;
        int id; // pointer id, or the key code
        float xPx, yPx;
    };

    explicit InputQueue(RefusalLog& refusals) : refusals_(refusals) {}

    // Accepts input on a surface of w × h pixels.
    void open(int widthPx, int heightPx);
    // Refuses input from now on, giving `why` in the refusal lines; drops
    // what is queued and forgets the pointers that are down.
    void close(const char* why);

    // Checks and queues one touch; false when it was refused (logged).
    bool touch(TouchPhase phase, int pointerId, float xPx, float yPx);
    // Queues the back key's press and release; false when refused.
    bool backKey();

    // Frame thread: moves the queued events into `out` (cleared first) and
    // logs how many back keys were dropped since the last take.
    void take(std::vector<Event>& out);

  private:
    struct Pointer {
        bool down = false;
        float x = 0, y = 0;
    };
    bool refuse(const char* call, int pointerId, const char* why);

    RefusalLog& refusals_;
    std::mutex mutex_;
    bool open_ = false;
    const char* closedBecause_ = "before init";
    float width_ = 0, height_ = 0;
    std::array<Pointer, kMaxPointerId + 1> pointers_{};
    std::vector<Event> queued_;
    bool backQueued_ = false;
    int backDropped_ = 0;
};
