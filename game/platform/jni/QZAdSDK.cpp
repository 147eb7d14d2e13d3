/*
 * Defines the slots, which start empty and so test false.
 */
#include "game/platform/jni/QZAdSDK.h"

namespace QZAdSDK {

std::function<void(int, int)> paymentCallback_;
std::function<void(bool ok, int rewardId)> rewardAdCallback_;

} // namespace QZAdSDK
