/*
 * Performs HTTP fetches by calling a static Java method and reading the result object's fields.
 * The create function looks up the class, method and fields once; fetch then uses those handles on
 * worker threads. Each failure becomes text in the response's error, so no Java exception is left
 * pending.
 */
#include "library/JavaHttpClient.h"

#include "engine/base/Log.h"
#include "game/platform/jni/JniCaller.h"

namespace {

constexpr const char* kClass = "org/hookly/engine/HttpFetch";

// Addresses come from downloaded documents; JNI's modified UTF-8 takes
// plain ASCII safely, and an address needs nothing else.
bool isPlainAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

// Copies the characters so the Java buffer can be released at once; null gives an empty string.
std::string javaString(JNIEnv* env, jstring s)
{
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

} // namespace

// Must run on a thread whose class loader knows the app's classes, which FindClass on a natively
// attached thread does not. Returns null when a lookup fails.
JavaHttpClient* JavaHttpClient::create(JNIEnv* env, const Limits& limits)
{
    jclass cls = env->FindClass(kClass);
    jmethodID get =
        cls ? env->GetStaticMethodID(cls, "get", "(Ljava/lang/String;III)Lorg/hookly/engine/HttpFetch;") : nullptr;
    jfieldID status = get ? env->GetFieldID(cls, "status", "I") : nullptr;
    jfieldID body = status ? env->GetFieldID(cls, "body", "[B") : nullptr;
    jfieldID error = body ? env->GetFieldID(cls, "error", "Ljava/lang/String;") : nullptr;
    // Each lookup runs only if the one before succeeded, because JNI lookups must not be made with
    // an exception pending. A non-null error field therefore proves all five.
    if (!error) {
        env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        eng::log("http: %s not found; the game stays offline", kClass);
        return nullptr;
    }
    // A local reference would end with this call; the global one works on other threads and keeps
    // the method and field ids valid.
    auto global = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    return new JavaHttpClient(limits, global, get, status, body, error);
}

JavaHttpClient::JavaHttpClient(const Limits& limits, jclass cls, jmethodID get, jfieldID status, jfieldID body,
                               jfieldID error)
    : WorkerHttpClient(limits), class_(cls), get_(get), status_(status), body_(body), error_(error)
{
}

JavaHttpClient::~JavaHttpClient()
{
    // Comes before the reference is deleted, since a fetch on a worker still uses class_.
    stop();
    if (JNIEnv* env = JniCaller::env()) env->DeleteGlobalRef(class_);
}

eng::HttpResponse JavaHttpClient::fetch(const std::string& url)
{
    eng::HttpResponse out;
    if (!isPlainAscii(url)) {
        out.error = "the address is not plain ASCII";
        return out;
    }
    JNIEnv* env = JniCaller::env(); // attaches this worker on its first fetch
    if (!env) {
        out.error = "no Java VM";
        return out;
    }
    jstring jurl = env->NewStringUTF(url.c_str());
    jobject r = jurl ? env->CallStaticObjectMethod(class_, get_, jurl, jint(limits().connectTimeoutMs),
                                                   jint(limits().totalTimeoutMs), jint(limits().maxBodyBytes))
                     : nullptr;
    // Local references are deleted by hand: an attached worker does not return to Java after a
    // fetch, so they would pile up.
    if (jurl) env->DeleteLocalRef(jurl);
    if (env->ExceptionCheck() || !r) {
        // The worker stays attached, and its next JNI calls need a clear exception state.
        env->ExceptionClear();
        out.error = "the Java fetch failed";
        return out;
    }
    out.responseCode = env->GetIntField(r, status_);
    auto body = static_cast<jbyteArray>(env->GetObjectField(r, body_));
    auto error = static_cast<jstring>(env->GetObjectField(r, error_));
    out.error = javaString(env, error);
    if (body) {
        jsize n = env->GetArrayLength(body);
        // The limit was also passed to Java, but is checked again here before memory is reserved.
        if (n >= 0 && static_cast<size_t>(n) <= limits().maxBodyBytes) {
            out.data.resize(static_cast<size_t>(n));
            env->GetByteArrayRegion(body, 0, n, reinterpret_cast<jbyte*>(out.data.data()));
            // A 404 with a body keeps its data and code but does not count as success; an empty
            // body with 204 does.
            out.succeed = out.error.empty() && out.responseCode >= 200 && out.responseCode < 300;
        } else {
            out.error = "body larger than " + std::to_string(limits().maxBodyBytes) + " bytes";
        }
    } else if (out.error.empty()) {
        out.error = "no body";
    }
    if (body) env->DeleteLocalRef(body);
    if (error) env->DeleteLocalRef(error);
    env->DeleteLocalRef(r);
    return out;
}
