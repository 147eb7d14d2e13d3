#pragma once
// Sends the engine's log lines to the host's Java side, HooklyNative.onLog
// (which hands them to the app's log: logcat on a device, where stderr goes
// nowhere). Lines logged on a thread the JVM does not know, or while a Java
// exception is pending, go to stderr as before.
#include <jni.h>

namespace JavaLogSink {

// Looks the Java method up (on a Java thread, so the app's class loader
// finds the class) and installs the sink; false, with stderr kept, when the
// class or method is missing.
bool install(JNIEnv* env);

} // namespace JavaLogSink
