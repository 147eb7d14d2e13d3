#pragma once
// The Director runs one scene and steps the world one fixed frame at a time
// (1/60 s of game time per step, whatever the wall clock does):
//   1. apply a pending scene replacement, deliver queued input;
//   2. run tasks posted to the main thread (from any thread);
//   3. per-node updates, then actions, then timelines, then the updates that
//      follow what the actions moved;
//   4. draw through the installed renderer (none when headless), the walk
//      recorded into a DrawQueue first, which leaves out what cannot show.
#include "engine/action/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/DrawQueue.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class Scene;
class Renderer;

class Director {
  public:
    static Director* getInstance();

    // --- scenes ---------------------------------------------------------
    void runWithScene(Scene* scene);
    // The replacement takes effect at the start of the next step.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }

    // --- frame loop -----------------------------------------------------
    void mainLoopStep();
    // Steps 1–3 only: a loop that catches up several steps draws once, after
    // the last (drawScene).
    void stepWithoutDrawing();
    void setAnimationInterval(float seconds) { interval_ = seconds; }
    float getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    uint64_t getTotalFrames() const { return frames_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // --- view -----------------------------------------------------------
    View* getView() const { return view_.get(); }
    void setView(View* v) { view_ = v; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {}; }
    Size getWinSize() const { return getVisibleSize(); }

    // --- input (queued, delivered at the start of the next step) ---------
    enum class InputType { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp };
    void queueInput(InputType type, int idOrKey, Vec2 designPos = {});

    // --- main-thread tasks ----------------------------------------------
    // Thread safe; the task runs on the main thread during the next step.
    void postToMainThread(std::function<void()> task);

    Scheduler& getScheduler() { return scheduler_; }
    Scheduler& getAfterActionsScheduler() { return afterActions_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }
    // Draws the running scene through the renderer (called by step 4).
    void drawScene();

    // Drops the scene and every queued thing; used between tests.
    void reset();

    // The scenes go first, while the action manager and scheduler that
    // their nodes unregister from still exist (process exit).
    ~Director();

  private:
    Director() = default;
    void applyPendingScene();
    void deliverInput();
    void runTasks();

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<View> view_;
    Renderer* renderer_ = nullptr;
    DrawQueue queue_;
    float interval_ = 1.0f / 60.0f;
    bool animating_ = true;
    bool displayStats_ = false;
    uint64_t frames_ = 0;

    Scheduler scheduler_;
    ActionManager actions_;
    Scheduler afterActions_{Scheduler::Pass::AfterActions};
    EventDispatcher events_;

    struct Input {
        InputType type;
        int id;
        Vec2 pos;
    };
    std::vector<Input> input_, inputScratch_;

    std::mutex taskMutex_;
    std::vector<std::function<void()>> tasks_, taskScratch_;
};

} // namespace eng
