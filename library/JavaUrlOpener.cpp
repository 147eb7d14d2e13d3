/*
 * Passes web addresses from the engine's openURL to a static Java method and returns that method's
 * answer. install must succeed first: it caches the class and method id, then registers open,
 * which relies on both. Refused addresses, a missing JNIEnv and a Java exception all end in false.
 */
#include "library/JavaUrlOpener.h"

#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "game/platform/jni/JniCaller.h"

#include <string>

namespace {

jclass g_class = nullptr; // global reference, kept for the process
jmethodID g_open = nullptr;

// Only web pages leave the game, in plain ASCII (JNI's modified UTF-8
// takes that safely; a page address needs nothing else).
bool isWebPage(const std::string& url)
{
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

bool open(const std::string& url)
{
    if (!isWebPage(url)) {
        eng::log("openURL: refused '%s' (not a plain http(s) address)", url.c_str());
        return false;
    }
    JNIEnv* env = JniCaller::env();
    if (!env) return false;
    jstring s = env->NewStringUTF(url.c_str());
    // A null string means NewStringUTF failed; the call is skipped and the exception check below
    // clears what it left pending.
    jboolean handed = s ? env->CallStaticBooleanMethod(g_class, g_open, s) : JNI_FALSE;
    if (s) env->DeleteLocalRef(s);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        eng::log("openURL: the app's opener threw for %s", url.c_str());
        return false;
    }
    return handed == JNI_TRUE;
}

} // namespace

namespace JavaUrlOpener {

bool install(JNIEnv* env)
{
    // The method id doubles as the installed mark, so a repeated call makes no second global
    // reference.
    if (g_open) return true;
    jclass cls = env->FindClass("org/hookly/engine/HooklyNative");
    jmethodID m = cls ? env->GetStaticMethodID(cls, "onOpenURL", "(Ljava/lang/String;)Z") : nullptr;
    if (!m) {
        env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        eng::log("openURL: org.hookly.engine.HooklyNative.onOpenURL not found; pages will not open");
        return false;
    }
    g_class = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    g_open = m;
    eng::Application::setUrlOpener(open);
    return true;
}

} // namespace JavaUrlOpener
