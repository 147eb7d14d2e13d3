/*
 * Answers the game's requests to its host with overlays on the running scene, or with log lines
 * alone when not interactive. A video's outcome passes from the overlay's callback to
 * deliverReward, which reports it on a new thread. open_ remembers the last overlay, so the back
 * key can close it.
 */
#include "desktop/DesktopHost.h"

#include "desktop/HostOverlay.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

DesktopHost::~DesktopHost()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A std::thread destroyed while still joinable ends the program, so unfinished reports are
    // waited for here.
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

void DesktopHost::deliverReward(bool ok, int id, bool wait)
{
    // The thread copies ok and id and uses nothing of this object.
    std::thread t([ok, id] { HostBridge::onRewardResult(ok, id); });
    if (wait) {
        t.join();
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.push_back(std::move(t));
}

void DesktopHost::showRewardAd(int id)
{
    eng::logAt(eng::LogLevel::Info, "host: rewarded video %d requested", id);
    if (!interactive_) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        // With no scene to show the video on, the request still gets an answer: not watched.
        deliverReward(false, id, false);
        return;
    }
    auto overlay = HostOverlay::createRewardVideo([this, id](bool watched) {
        eng::logAt(eng::LogLevel::Info, "host: rewarded video %d %s", id, watched ? "watched" : "skipped");
        deliverReward(watched, id, false);
    });
    scene->addChild(overlay.get(), HostOverlay::kZOrder);
    open_ = overlay;
}

bool DesktopHost::dialogOpen() const
{
    // A dialog taken away with its scene is gone too.
    return open_ && !open_->isFinished() && open_->getParent();
}

bool DesktopHost::closeOpenDialog()
{
    if (!dialogOpen()) return false;
    // The local reference keeps the overlay alive while finish runs.
    eng::RefPtr<HostOverlay> o = std::move(open_);
    o->finish(false);
    return true;
}

void DesktopHost::rate()
{
    eng::logAt(eng::LogLevel::Info, "host: rate opens %s", kRateUrl);
    if (eng::Application* app = eng::Application::getInstance()) app->openURL(kRateUrl);
}

void DesktopHost::showAdExitDialog()
{
    eng::logAt(eng::LogLevel::Info, "host: exit dialog");
    if (!interactive_) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (dialogOpen()) return; // one dialog at a time
    auto dialog = HostOverlay::createQuitDialog([this](bool quit) {
        eng::logAt(eng::LogLevel::Info, "host: exit dialog answered %s", quit ? "yes" : "no");
        if (quit && onQuitConfirmed) onQuitConfirmed();
    });
    scene->addChild(dialog.get(), HostOverlay::kZOrder);
    open_ = dialog;
}
