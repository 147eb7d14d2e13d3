/*
 * Drives the running scene in fixed steps. Replacement scenes, input and posted tasks are only
 * stored when they arrive and take effect inside stepWithoutDrawing, at set points before the
 * updates. Input and tasks each use a pair of vectors that are swapped, so what a handler or task
 * adds meanwhile waits for the next step. Only the task list is locked; everything else here must
 * stay on one thread.
 */
#include "engine/scene/Director.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

namespace eng {

Director::~Director()
{
    // Members are destroyed in reverse order of declaration, so left alone the scenes would
    // outlive the scheduler and action manager that ~Node calls.
    next_ = nullptr;
    running_ = nullptr;
}

Director* Director::getInstance()
{
    static Director d;
    return &d;
}

Size Director::getVisibleSize() const
{
    return view_ ? view_->getVisibleSize() : Size(720, 1280);
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene)
{
    if (scene) next_ = scene;
}

void Director::applyPendingScene()
{
    if (!next_) return;
    RefPtr<Scene> old = std::move(running_);
    running_ = std::move(next_);
    next_ = nullptr;
    if (old) {
        // Held touches are cancelled while the old scene's nodes still exist.
        events_.cancelAllTouches();
        old->onExit();
        old->cleanup();
        // Drops this reference before the purge, so that textures held by the old scene alone can
        // count as unused.
        old = nullptr;
        TextureCache::getInstance()->removeUnused();
    }
    running_->onEnter();
}

void Director::queueInput(InputType type, int idOrKey, Vec2 pos)
{
    input_.push_back({type, idOrKey, pos});
}

void Director::deliverInput()
{
    std::swap(input_, inputScratch_);
    for (const Input& in : inputScratch_) {
        switch (in.type) {
        case InputType::TouchDown:
            events_.touchBegan(in.id, in.pos);
            break;
        case InputType::TouchMove:
            events_.touchMoved(in.id, in.pos);
            break;
        case InputType::TouchUp:
            events_.touchEnded(in.id, in.pos);
            break;
        case InputType::TouchCancel:
            events_.touchCancelled(in.id, in.pos);
            break;
        case InputType::KeyDown:
            events_.keyPressed(in.id);
            break;
        case InputType::KeyUp:
            events_.keyReleased(in.id);
            break;
        }
    }
    inputScratch_.clear();
}

void Director::postToMainThread(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(taskMutex_);
    tasks_.push_back(std::move(task));
}

void Director::runTasks()
{
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        if (tasks_.empty()) return;
        std::swap(tasks_, taskScratch_);
    }
    // Run outside the lock: a task may itself call postToMainThread, which takes the same
    // non-recursive mutex.
    for (auto& t : taskScratch_)
        t();
    taskScratch_.clear();
}

void Director::mainLoopStep()
{
    stepWithoutDrawing();
    drawScene();
}

void Director::stepWithoutDrawing()
{
    applyPendingScene();
    deliverInput();
    runTasks();
    scheduler_.update(interval_);
    actions_.update(interval_);
    afterActions_.update(interval_);
    ++frames_;
}

void Director::drawScene()
{
    if (!renderer_ || !running_) return;
    renderer_->beginFrame();
    // Recorded first, so that what a later opaque quad hides is not drawn.
    queue_.begin(*renderer_);
    running_->visit(queue_, Affine::identity(), 1.0f);
    queue_.replay(*renderer_);
    renderer_->endFrame();
}

// The scene exits and cleans up before the managers are cleared, as its nodes unregister from
// them. The view and the renderer are kept.
void Director::reset()
{
    events_.cancelAllTouches();
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    running_ = nullptr;
    next_ = nullptr;
    actions_.clear();
    scheduler_.clear();
    afterActions_.clear();
    input_.clear();
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        tasks_.clear();
    }
    animating_ = true;
    frames_ = 0;
    interval_ = 1.0f / 60.0f;
}

} // namespace eng
