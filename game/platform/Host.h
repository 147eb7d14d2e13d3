#pragma once
// The seam between the game and the platform that hosts it (the desktop
// program, later the Android bridge). The game calls the HostBridge wrapper
// functions; each call is recorded in order so the automation driver can
// show what the game asked of its host. Rewarded-video outcomes come back
// through HostBridge::onRewardResult from whatever thread the host uses.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

class Host {
  public:
    virtual ~Host() = default;
    virtual bool hasRewardAd() = 0;
    virtual void showRewardAd(int id) = 0;
    virtual void rate() = 0;
    virtual void showAdExitDialog() = 0;
};

// The installed host (not owned); null until a platform installs one.
Host* getHost();
void setHost(Host* host);

namespace HostBridge {

struct Call {
    std::string method;
    std::string arg; // empty when the method takes none
};

bool hasRewardAd();
void showRewardAd(int id);
void rate();
void showAdExitDialog();

// Host → game: the rewarded video ended (ok: watched to the end). Thread safe.
void onRewardResult(bool ok, int id);
// Replaces what onRewardResult forwards to; an empty function restores the
// default, which stores the outcome into the two atomics below.
using RewardHandler = std::function<void(bool ok, int id)>;
void setRewardHandler(RewardHandler handler);

// Written with release order (id last); read pendingRewardId with acquire.
extern std::atomic<int> pendingRewardResult; // -1 none, 0 failed, 1 ok
extern std::atomic<int> pendingRewardId;     // -1 none

// Every call made so far, in order (a copy, safe from any thread).
std::vector<Call> calls();
void clearCalls();

} // namespace HostBridge
