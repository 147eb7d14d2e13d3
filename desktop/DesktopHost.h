#pragma once
// The host used when no Java host is present. Rewarded videos are always
// ready unless told otherwise; showing one puts a stand-in overlay on the
// running scene (interactive mode) and reports the outcome from another
// thread, as a real host would. In headless mode nothing is shown: the
// outcome comes only from deliverReward (the script's `reward`). Rating
// opens the configured address; the exit dialog asks whether to quit.
#include "desktop/HostOverlay.h"
#include "game/platform/Host.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DesktopHost : public Host {
  public:
    // Address the rate button opens.
    static constexpr const char* kRateUrl = "https://play.google.com/store/apps/details?id=com.hookly.game";

    explicit DesktopHost(bool interactive) : interactive_(interactive) {}
    ~DesktopHost() override;

    bool hasRewardAd() override { return videoReady_; }
    void showRewardAd(int id) override;
    void rate() override;
    void showAdExitDialog() override;

    void setVideoReady(bool ready) { videoReady_ = ready; }
    // Reports an outcome through HostBridge::onRewardResult from a separate
    // thread; waits for it when `wait` (the script wants a fixed order).
    void deliverReward(bool ok, int id, bool wait);
    // Closes the quit dialog (answering no) or skips the video stand-in, as
    // the back key does on a phone; false when neither is open.
    bool closeOpenDialog();
    bool dialogOpen() const;
    // Called on the main thread when the player answers yes to the exit dialog.
    std::function<void()> onQuitConfirmed;

  private:
    bool interactive_;
    bool videoReady_ = true;
    eng::RefPtr<HostOverlay> open_; // the overlay shown last (finished once closed)
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};
