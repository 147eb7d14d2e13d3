/*
 * Hands each engine log line to a static Java method as a UTF-16 string. install caches the class
 * and method id and registers forward as the sink only after that, so forward never runs with them
 * unset. On a thread without a JNIEnv, with an exception already pending, or when the Java call
 * throws, the line goes to stderr instead.
 */
#include "library/JavaLogSink.h"

#include "engine/base/Log.h"
#include "game/platform/jni/JniCaller.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef HOOKLY_LOGCAT
#include <android/log.h>
#endif

namespace {

jclass g_class = nullptr; // global reference, kept for the process
jmethodID g_onLog = nullptr;

// UTF-8 → UTF-16; a byte that does not start a well-formed sequence becomes
// U+FFFD (some lines carry the host's GBK text, and JNI's modified UTF-8
// would reject it).
std::vector<jchar> toUtf16(const std::string& s)
{
    std::vector<jchar> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes, so overlong forms
        // fail. C0 80 decodes to 0, below 0x80, and is refused.
        static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && c >= kMin[len] && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte, not the whole claimed length, so E4 41 gives U+FFFD and then a
            // readable 'A'.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // Surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits give D83D and lower
            // ten bits DE00.
            c -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(c));
        }
        i += static_cast<size_t>(len);
    }
    return out;
}

// Runs under the engine's log lock: it must not log itself.
void forward(const std::string& line)
{
#ifdef HOOKLY_LOGCAT
    __android_log_write(ANDROID_LOG_INFO, "hookly", line.c_str());
#endif
    JavaVM* vm = JniCaller::javaVM();
    void* e = nullptr;
    // GetEnv only reports an existing attachment and does not attach the thread, so logging never
    // changes a thread's state in the JVM.
    if (!vm || vm->GetEnv(&e, JNI_VERSION_1_6) != JNI_OK) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    JNIEnv* env = static_cast<JNIEnv*>(e);
    // NewString and the call may not run with an exception pending, and clearing it here would
    // hide it from the code that is due to handle it.
    if (env->ExceptionCheck()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    std::vector<jchar> units = toUtf16(line);
    jstring s = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (s) {
        env->CallStaticVoidMethod(g_class, g_onLog, s);
        env->DeleteLocalRef(s);
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

} // namespace

namespace JavaLogSink {

bool install(JNIEnv* env)
{
    if (g_onLog) return true;
    jclass cls = env->FindClass("org/hookly/engine/HooklyNative");
    jmethodID m = cls ? env->GetStaticMethodID(cls, "onLog", "(Ljava/lang/String;)V") : nullptr;
    if (!m) {
        // A failed lookup leaves a Java exception pending, which would otherwise surface in the
        // caller.
        env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        eng::log("host: org.hookly.engine.HooklyNative.onLog not found; the log stays on stderr");
        return false;
    }
    g_class = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    g_onLog = m;
    eng::setLogSink(forward);
    return true;
}

} // namespace JavaLogSink
