#pragma once
// The callback slots behind the native functions the host's bridge class
// calls. Each slot is empty until a screen installs a callable; the matching
// export does nothing while its slot is empty. Only rewardAdCallback_ is used
// by this game (the home pager installs it at its creation, before any video
// can be requested, and never replaces it); install slots on the main thread
// before the host can call them. Text arguments are NUL-terminated UTF-8,
// valid for the duration of the call, never null.
#include <functional>

namespace VarnSDK {

extern std::function<void(int, int)> paymentCallback_;
// (ok: the video was watched to the end, the reward id given to showRewardAd).
extern std::function<void(bool ok, int rewardId)> rewardAdCallback_;
extern std::function<void(int, bool, int)> snsCallback_;
extern std::function<void(bool, bool, const char*, const char*)> leaderBoardCallback_;
extern std::function<void(int, bool, const char*)> serverCallback_;
extern std::function<void(int, bool, const char*)> cacheCallback_;
extern std::function<void(int, const char*)> adshowdCallback_;
extern std::function<void(int, const char*)> adclickedCallback_;
extern std::function<void(int, const char*)> adclosedCallback_;
extern std::function<void(const char*, bool)> adloadCallback_;
extern std::function<void(const char*)> paymentErrorCallback_;
extern std::function<void(const char*)> receiveBillPricesCallback_;

} // namespace VarnSDK
