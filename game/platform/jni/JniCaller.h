#pragma once
// Our small facility for calling static Java methods of the host. Every call
// looks the class and the method up afresh, calls it, clears any exception
// the Java side threw and deletes its local references, so it is safe from a
// thread that never returns to Java. A thread that is not attached to the
// JVM is attached on its first call and detached when it ends.
//
// Class names may be given in slashed ("com/android/client/Tolvo") or dotted
// ("com.qz.adscpi.QZAdsCpi") form; both name the same class.
#include <initializer_list>
#include <jni.h>
#include <optional>

class JniCaller {
  public:
    // The JVM every call goes to (JNI_OnLoad stores it); null disables calls.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();
    // The current thread's environment, attaching the thread when needed;
    // null when there is no JVM or the attach failed.
    static JNIEnv* env();

    // Calls a static void method; false when the class or method is missing.
    static bool callStaticVoid(const char* className, const char* method, const char* signature,
                               std::initializer_list<jvalue> args = {});
    // Calls a static boolean method; empty when the class or method is missing
    // or the method threw.
    static std::optional<bool> callStaticBoolean(const char* className, const char* method, const char* signature,
                                                 std::initializer_list<jvalue> args = {});
};
