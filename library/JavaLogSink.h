#pragma once
// Sends the engine's log lines to the host's Java side, HooklyNative.onLog,
// from JNI_OnLoad on (the Java side keeps the lines that come before the app
// sets its listener). Lines logged on a thread the JVM does not know, or
// while a Java exception is pending, go to stderr as before. An Android
// build (HOOKLY_LOGCAT) also writes every line to logcat, tag "hookly".
#include <jni.h>

namespace JavaLogSink {

// Looks the Java method up (on a Java thread, so the app's class loader
// finds the class) and installs the sink; false, with stderr kept, when the
// class or method is missing.
bool install(JNIEnv* env);

} // namespace JavaLogSink
