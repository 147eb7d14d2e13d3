/*
 * Runs static Java methods from native code on whichever thread asks. The JVM pointer sits in an
 * atomic, and env() turns it into the calling thread's JNIEnv, attaching the thread if the JVM
 * does not know it yet. Both call functions build a StaticMethod on the stack to look up class and
 * method, make the call, clear a pending exception and drop the class reference on return.
 * setJavaVM() has to come first: while the pointer is null, a call ends as if the method were
 * missing.
 */
#if __has_include(<jni.h>)
#include "game/platform/jni/JniCaller.h"

#include "engine/base/Log.h"

#include <atomic>
#include <string>

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches, at thread exit, a thread that env() attached (and only such one:
// a Java thread stays attached).
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment()
    {
        // The JVM expects an attached native thread to detach before it exits.
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// FindClass wants the slashed form.
std::string internalName(const char* className)
{
    std::string name(className);
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

// One looked-up static method; owns the local reference to its class.
struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;

    StaticMethod(const char* className, const char* method, const char* signature) : env(JniCaller::env())
    {
        if (!env) return;
        cls = env->FindClass(internalName(className).c_str());
        if (!cls) {
            // A failed lookup leaves its exception pending, and most JNI functions may not be
            // called until it is cleared.
            env->ExceptionClear(); // NoClassDefFoundError
            return;
        }
        id = env->GetStaticMethodID(cls, method, signature);
        if (!id) env->ExceptionClear(); // NoSuchMethodError
    }
    ~StaticMethod()
    {
        if (cls) env->DeleteLocalRef(cls);
    }
    // A copy would delete the same local reference twice.
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    bool found() const { return id != nullptr; }

    // Clears what the Java method threw; true when it returned normally.
    bool returnedNormally(const char* className, const char* method)
    {
        if (!env->ExceptionCheck()) return true;
        env->ExceptionClear();
        eng::log("jni: %s.%s threw an exception", className, method);
        return false;
    }
};

const jvalue* argPointer(std::initializer_list<jvalue> args)
{
    // A call without arguments passes null. Otherwise the pointer refers to the caller's own
    // array, which lives until the whole call expression ends.
    return args.size() ? args.begin() : nullptr;
}

} // namespace

void JniCaller::setJavaVM(JavaVM* vm)
{
    // Pairs with the acquire load in javaVM(), so a thread that sees the pointer also sees what
    // was written before it was stored.
    g_vm.store(vm, std::memory_order_release);
}

JavaVM* JniCaller::javaVM()
{
    return g_vm.load(std::memory_order_acquire);
}

JNIEnv* JniCaller::env()
{
    JavaVM* vm = javaVM();
    if (!vm) return nullptr;
    void* env = nullptr;
    jint rc = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (rc == JNI_OK) return static_cast<JNIEnv*>(env);
    // Attaching cures only the detached state, not an unsupported JNI version, for example.
    if (rc != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        eng::log("jni: could not attach the calling thread");
        return nullptr;
    }
    // Recorded only after the attach succeeded, so thread exit detaches exactly what was attached
    // here.
    t_attachment.vm = vm;
    return attached;
}

bool JniCaller::callStaticVoid(const char* className, const char* method, const char* signature,
                               std::initializer_list<jvalue> args)
{
    StaticMethod m(className, method, signature);
    if (!m.found()) return false;
    m.env->CallStaticVoidMethodA(m.cls, m.id, argPointer(args));
    m.returnedNormally(className, method);
    // True even when the method threw: the result says that the method was found and called.
    return true;
}

std::optional<bool> JniCaller::callStaticBoolean(const char* className, const char* method, const char* signature,
                                                 std::initializer_list<jvalue> args)
{
    StaticMethod m(className, method, signature);
    if (!m.found()) return std::nullopt;
    jboolean result = m.env->CallStaticBooleanMethodA(m.cls, m.id, argPointer(args));
    // After a throw the returned value means nothing, so this test comes before it is read.
    if (!m.returnedNormally(className, method)) return std::nullopt;
    return result != JNI_FALSE;
}
#endif
