/*
 * Connects the Java side and the game in both directions. hooklyBridgeLoad() prepares the outgoing
 * one, while the exported functions carry the incoming one: they test a callback slot in VarnSDK
 * or QZAdSDK and, if it is filled, run it directly on the Java thread that called. Booleans are
 * normalised and strings turned into short-lived UTF-8 copies on the way.
 */
#if __has_include(<jni.h>)
#include "game/platform/jni/JniExports.h"

#include "game/app/GameAppOwner.h"
#include "game/platform/jni/JniCaller.h"
#include "game/platform/jni/JniHost.h"
#include "game/platform/jni/JniString.h"
#include "game/platform/jni/QZAdSDK.h"
#include "game/platform/jni/VarnSDK.h"

namespace {
// Any non-zero byte is true: the host's boolean is not trusted to be 0 or 1.
bool toBool(jboolean b)
{
    return b != JNI_FALSE;
}
} // namespace

jint hooklyBridgeLoad(JavaVM* vm)
{
    // Stored before the host is installed, because JniHost reaches Java through JniCaller, which
    // finds no method while the JVM is null.
    JniCaller::setJavaVM(vm);
    // Inside the host application every host call goes to its Java side.
    static JniHost host;
    // The host object is a function-local static, so the pointer handed over outlives this call.
    setHost(&host);
    GameAppOwner::libraryInit();
    // The same version that JniCaller::env() requests from GetEnv; keep the two in step.
    return JNI_VERSION_1_6;
}

extern "C" {

// The JVM binds these functions by symbol name, which spells out package, class and method, so
// renaming one breaks its Java native.
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_rr(JNIEnv*, jclass, jboolean ok, jint id)
{
    if (VarnSDK::rewardAdCallback_) VarnSDK::rewardAdCallback_(toBool(ok), id);
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_pr(JNIEnv*, jclass, jint a, jint b)
{
    // A call pr(3, 7) reaches the slot as (7, 3).
    if (VarnSDK::paymentCallback_) VarnSDK::paymentCallback_(b, a);
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_sns(JNIEnv*, jclass, jint a, jboolean b, jint c)
{
    if (VarnSDK::snsCallback_) VarnSDK::snsCallback_(a, toBool(b), c);
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_lb(JNIEnv* env, jclass, jboolean a, jboolean b, jstring s1,
                                                        jstring s2)
{
    if (!VarnSDK::leaderBoardCallback_) return;
    // Named objects keep both texts alive until the slot has returned.
    JniString t1(env, s1), t2(env, s2);
    VarnSDK::leaderBoardCallback_(toBool(a), toBool(b), t1.c_str(), t2.c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_sr(JNIEnv* env, jclass, jint a, jboolean b, jstring s)
{
    // The temporary string lives until the end of this statement, so a slot that wants to keep the
    // text must copy it.
    if (VarnSDK::serverCallback_) VarnSDK::serverCallback_(a, toBool(b), JniString(env, s).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_url(JNIEnv* env, jclass, jint a, jboolean b, jstring s)
{
    if (VarnSDK::cacheCallback_) VarnSDK::cacheCallback_(a, toBool(b), JniString(env, s).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_aws(JNIEnv* env, jclass, jint a, jstring s)
{
    if (VarnSDK::adshowdCallback_) VarnSDK::adshowdCallback_(a, JniString(env, s).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_awc(JNIEnv* env, jclass, jint a, jstring s)
{
    if (VarnSDK::adclickedCallback_) VarnSDK::adclickedCallback_(a, JniString(env, s).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_awd(JNIEnv* env, jclass, jint a, jstring s)
{
    if (VarnSDK::adclosedCallback_) VarnSDK::adclosedCallback_(a, JniString(env, s).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_lar(JNIEnv* env, jclass, jstring s, jboolean b)
{
    // Here the text comes before the flag, the reverse of sr and url.
    if (VarnSDK::adloadCallback_) VarnSDK::adloadCallback_(JniString(env, s).c_str(), toBool(b));
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_pe(JNIEnv* env, jclass, jstring s)
{
    if (VarnSDK::paymentErrorCallback_) VarnSDK::paymentErrorCallback_(JniString(env, s).c_str());
}

JNIEXPORT void JNICALL Java_com_android_client_Tolvo_ps(JNIEnv* env, jclass, jstring s)
{
    if (VarnSDK::receiveBillPricesCallback_) VarnSDK::receiveBillPricesCallback_(JniString(env, s).c_str());
}

// The empty bodies give the Java declarations something to bind to; without the symbol a call
// would throw UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_pv(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_hal(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_gr(JNIEnv*, jclass) {}
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_nd(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_com_qz_ad_QZAd_rewardResult(JNIEnv*, jclass, jboolean ok, jint id)
{
    // This slot is separate from the one of the same name in VarnSDK; filling one leaves the other
    // empty.
    if (QZAdSDK::rewardAdCallback_) QZAdSDK::rewardAdCallback_(toBool(ok), id);
}

JNIEXPORT void JNICALL Java_com_qz_ad_QZAd_paymentResult(JNIEnv*, jclass, jint a, jint b)
{
    // Swapped as well: paymentResult(1, 5) calls the slot with (5, 1).
    if (QZAdSDK::paymentCallback_) QZAdSDK::paymentCallback_(b, a);
}

} // extern "C"
#endif
