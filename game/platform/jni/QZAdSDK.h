#pragma once
// The callback slots behind the native functions of the host's second
// advertising class (com.qz.ad.QZAd). Nothing in this game installs them, so
// those exports do nothing; the rules of VarnSDK.h apply.
#include <functional>

namespace QZAdSDK {

extern std::function<void(int, int)> paymentCallback_;
extern std::function<void(bool ok, int rewardId)> rewardAdCallback_;

} // namespace QZAdSDK
