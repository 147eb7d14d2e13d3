/*
 * Starts a JVM inside the test process and gives the tests small helpers to call its Java classes.
 * The first use of any helper builds it: the constructor creates the VM, runs the game's load
 * hook, then binds the natives, and the first failure is kept as text in error. env() turns such a
 * failure into null, so a test must check env() before it uses takeCalls, configureHost or
 * callStatic, which need a working environment.
 */
#include "tests/platform/TestJvm.h"

#include "game/platform/jni/JniExports.h"

#include <dlfcn.h>

namespace {

struct Native {
    const char* className;
    const char* name;
    const char* signature;
};

// Every static native the host's classes declare, with its Java signature.
const Native kNatives[] = {
    {"com/android/client/Tolvo", "rr", "(ZI)V"},
    {"com/android/client/Tolvo", "pr", "(II)V"},
    {"com/android/client/Tolvo", "sns", "(IZI)V"},
    {"com/android/client/Tolvo", "lb", "(ZZLjava/lang/String;Ljava/lang/String;)V"},
    {"com/android/client/Tolvo", "sr", "(IZLjava/lang/String;)V"},
    {"com/android/client/Tolvo", "url", "(IZLjava/lang/String;)V"},
    {"com/android/client/Tolvo", "aws", "(ILjava/lang/String;)V"},
    {"com/android/client/Tolvo", "awc", "(ILjava/lang/String;)V"},
    {"com/android/client/Tolvo", "awd", "(ILjava/lang/String;)V"},
    {"com/android/client/Tolvo", "lar", "(Ljava/lang/String;Z)V"},
    {"com/android/client/Tolvo", "pe", "(Ljava/lang/String;)V"},
    {"com/android/client/Tolvo", "ps", "(Ljava/lang/String;)V"},
    {"com/android/client/Tolvo", "pv", "()V"},
    {"com/android/client/Tolvo", "hal", "()V"},
    {"com/android/client/Tolvo", "gr", "()V"},
    {"com/android/client/Tolvo", "nd", "()V"},
    {"com/qz/ad/QZAd", "rewardResult", "(ZI)V"},
    {"com/qz/ad/QZAd", "paymentResult", "(II)V"},
};

// The JNI short name: Java_<class with '_' for '/'>_<method> (no name here
// needs escaping).
std::string exportName(const Native& n)
{
    std::string s = std::string("Java_") + n.className + "_" + n.name;
    // For example, com/android/client/Tolvo and rr give Java_com_android_client_Tolvo_rr.
    for (char& c : s)
        if (c == '/') c = '_';
    return s;
}

// Returns an empty string once every entry is bound, otherwise a message about the first one that
// failed.
std::string bindNatives(JNIEnv* env)
{
    for (const Native& n : kNatives) {
        std::string symbol = exportName(n);
        // RTLD_DEFAULT searches the program and its loaded libraries, so the exports must be
        // visible as dynamic symbols.
        void* fn = dlsym(RTLD_DEFAULT, symbol.c_str());
        if (!fn) return "no export " + symbol;
        jclass cls = env->FindClass(n.className);
        if (!cls) {
            // The failed lookup leaves an exception pending, which must go before further JNI
            // calls.
            env->ExceptionClear();
            return std::string("no class ") + n.className;
        }
        JNINativeMethod m{const_cast<char*>(n.name), const_cast<char*>(n.signature), fn};
        jint rc = env->RegisterNatives(cls, &m, 1);
        env->DeleteLocalRef(cls);
        // The exported symbol carries no Java signature, so this is the step that catches a
        // mismatch between the table and the Java declaration.
        if (rc != JNI_OK) {
            env->ExceptionClear();
            return "Java declares no " + std::string(n.name) + n.signature;
        }
    }
    return {};
}

// It has no destructor: the VM keeps running until the process ends.
struct Jvm {
    JavaVM* vm = nullptr;
    std::string error;

    Jvm()
    {
        // The options array points into this string, so it must live until JNI_CreateJavaVM
        // returns.
        std::string classPath = std::string("-Djava.class.path=") + HOOKLY_BIN_DIR + "/java-test-classes";
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr}, // leave the test's signals alone
        };
        // Zeroing leaves ignoreUnrecognized false, so an option the JVM does not know makes
        // creation fail.
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = jint(std::size(options));
        args.options = options;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            vm = nullptr;
            error = "JNI_CreateJavaVM failed";
            return;
        }
        // What System.loadLibrary does when the host loads the game.
        if (hooklyBridgeLoad(vm) < JNI_VERSION_1_6) error = "the bridge asks for an unknown JNI version";
        // Skipped after a failed load, so that the first error is the one reported.
        if (error.empty()) error = bindNatives(env);
    }
};

// The Java helpers do not throw; a throw is a broken test host, shown in the output.
void describeException(JNIEnv* e)
{
    if (!e->ExceptionCheck()) return;
    e->ExceptionDescribe();
    e->ExceptionClear();
}

Jvm& jvm()
{
    // Built once even when several threads arrive together; a failed start is kept and not tried
    // again.
    static Jvm instance;
    return instance;
}

} // namespace

namespace TestJvm {

JNIEnv* env()
{
    Jvm& j = jvm();
    if (!j.vm || !j.error.empty()) return nullptr;
    void* e = nullptr;
    // GetEnv succeeds only on a thread attached to the JVM, so any other thread gets null.
    return j.vm->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK ? static_cast<JNIEnv*>(e) : nullptr;
}

const std::string& error()
{
    return jvm().error;
}

std::string takeCalls()
{
    JNIEnv* e = env();
    jclass cls = e->FindClass("com/hookly/test/CallLog");
    jmethodID take = e->GetStaticMethodID(cls, "take", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(e->CallStaticObjectMethod(cls, take));
    describeException(e);
    const char* chars = e->GetStringUTFChars(s, nullptr);
    // Copied before the release, after which chars is no longer valid.
    std::string out(chars);
    e->ReleaseStringUTFChars(s, chars);
    // These helpers are not called from a Java method whose return would free local references, so
    // they are deleted by hand.
    e->DeleteLocalRef(s);
    e->DeleteLocalRef(cls);
    return out;
}

void configureHost(bool videoReady, int autoResult, bool throwOnAsk)
{
    JNIEnv* e = env();
    jclass cls = e->FindClass("com/android/client/Tolvo");
    jmethodID m = e->GetStaticMethodID(cls, "configure", "(ZIZ)V");
    // The arguments pass through a variadic call with no conversion to the Java types, so the
    // casts must match (ZIZ)V.
    e->CallStaticVoidMethod(cls, m, jboolean(videoReady), jint(autoResult), jboolean(throwOnAsk));
    describeException(e);
    e->DeleteLocalRef(cls);
}

void callStatic(const char* className, const char* method)
{
    JNIEnv* e = env();
    jclass cls = e->FindClass(className);
    jmethodID m = e->GetStaticMethodID(cls, method, "()V");
    e->CallStaticVoidMethod(cls, m);
    describeException(e);
    e->DeleteLocalRef(cls);
}

} // namespace TestJvm
