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

// Reward ids every video button passes to showRewardAd. The host hands the
// same id back with the outcome; the payout is chosen by the id alone.
namespace RewardId {
enum : int {
    AquariaCoin = 1,     // aquarium page, collect by video
    BoxPower = 2,        // treasure box of kind 0: 10 lives
    BoxGoldHook = 3,     // treasure box of kind 1: the gold hook
    GoodCoinX10 = 4,     // new-fish screen, ten-fold coins
    InfoUpgrade = 5,     // fish collection, upgrade by video
    StoreLife = 6,       // store page, lives button
    StoreCoin = 7,       // store page coins button and the gold store popup
    WinCoinX2 = 8,       // round result, double coins
    StroeGoldLife = 9,   // no screen requests it
    StroeGoldCoin = 10,  // no screen requests it
    StorePowerLife = 11, // lives store popup
    Role = 12,           // role screen; paid whatever the outcome
    Ship = 13,           // ship screen; paid whatever the outcome
};
// Ids whose outcome the home's per-frame dispatcher pays; 12 and 13 wait for
// the open role or ship screen, anything else is never consumed.
constexpr bool paidByHome(int id)
{
    return id >= AquariaCoin && id <= StorePowerLife;
}
// A video not watched to the end still pays the plain amount for these.
constexpr bool paysWhenSkipped(int id)
{
    return id == GoodCoinX10 || id == WinCoinX2;
}
} // namespace RewardId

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

// A screen's video request: asks hasRewardAd again and calls showRewardAd(id)
// only when it answers true. Returns whether the video was asked for.
bool requestRewardVideo(int id);

// Host → game: the rewarded video ended (ok: watched to the end). Thread safe.
void onRewardResult(bool ok, int id);
// Replaces what onRewardResult forwards to; an empty function restores the
// default, which stores the outcome into the two atomics below.
using RewardHandler = std::function<void(bool ok, int id)>;
void setRewardHandler(RewardHandler handler);

// Written with release order (id last); read pendingRewardId with acquire.
extern std::atomic<int> pendingRewardResult; // -1 none, 0 failed, 1 ok
extern std::atomic<int> pendingRewardId;     // -1 none

// The calls made so far, in order, the latest kMaxRecordedCalls of them (a
// copy, safe from any thread).
constexpr size_t kMaxRecordedCalls = 1000;
std::vector<Call> calls();
void clearCalls();

} // namespace HostBridge
