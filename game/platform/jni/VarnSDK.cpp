/*
 * Defines the slots as namespace globals that start empty. The JNI exports test a slot and then
 * call it without a lock, so one must not be replaced while Java may be calling it.
 */
#include "game/platform/jni/VarnSDK.h"

namespace VarnSDK {

std::function<void(int, int)> paymentCallback_;
std::function<void(bool ok, int rewardId)> rewardAdCallback_;
std::function<void(int, bool, int)> snsCallback_;
std::function<void(bool, bool, const char*, const char*)> leaderBoardCallback_;
std::function<void(int, bool, const char*)> serverCallback_;
std::function<void(int, bool, const char*)> cacheCallback_;
std::function<void(int, const char*)> adshowdCallback_;
std::function<void(int, const char*)> adclickedCallback_;
std::function<void(int, const char*)> adclosedCallback_;
std::function<void(const char*, bool)> adloadCallback_;
std::function<void(const char*)> paymentErrorCallback_;
std::function<void(const char*)> receiveBillPricesCallback_;

} // namespace VarnSDK
