#pragma once
// The native functions the host application calls. The host's classes
// com.android.client.Tolvo and com.qz.ad.QZAd declare them as static natives
// and may call them from any thread. Each forwards to its slot in VarnSDK or
// QZAdSDK and returns at once when that slot is empty, without reading its
// arguments; strings are converted only for a filled slot.
#include <jni.h>

// The game's part of loading the library (the library's JNI_OnLoad calls
// it): stores the JVM for JniCaller, installs JniHost as the game's host and
// runs the library initialisation hook (GameAppOwner::libraryInit). Returns
// the JNI version the game needs.
jint hooklyBridgeLoad(JavaVM* vm);

extern "C" {

// A rewarded video ended: ok when it was watched to the end; id as given to showRewardAd.
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_rr(JNIEnv* env, jclass cls, jboolean ok, jint id);
// Passes (b, a) to the payment slot: the host sends the two values swapped.
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_pr(JNIEnv* env, jclass cls, jint a, jint b);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_sns(JNIEnv* env, jclass cls, jint a, jboolean b, jint c);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_lb(JNIEnv* env, jclass cls, jboolean a, jboolean b, jstring s1,
                                                        jstring s2);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_sr(JNIEnv* env, jclass cls, jint a, jboolean b, jstring s);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_url(JNIEnv* env, jclass cls, jint a, jboolean b, jstring s);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_aws(JNIEnv* env, jclass cls, jint a, jstring s);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_awc(JNIEnv* env, jclass cls, jint a, jstring s);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_awd(JNIEnv* env, jclass cls, jint a, jstring s);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_lar(JNIEnv* env, jclass cls, jstring s, jboolean b);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_pe(JNIEnv* env, jclass cls, jstring s);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_ps(JNIEnv* env, jclass cls, jstring s);
// Declared by the host, unused by this game: they do nothing.
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_pv(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_hal(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_gr(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_android_client_Tolvo_nd(JNIEnv* env, jclass cls);

JNIEXPORT void JNICALL Java_com_qz_ad_QZAd_rewardResult(JNIEnv* env, jclass cls, jboolean ok, jint id);
// Passes (b, a), like Tolvo.pr.
JNIEXPORT void JNICALL Java_com_qz_ad_QZAd_paymentResult(JNIEnv* env, jclass cls, jint a, jint b);

} // extern "C"
