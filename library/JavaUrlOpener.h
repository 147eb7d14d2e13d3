#pragma once
// The engine's openURL in the library: the address goes to
// HooklyNative.onOpenURL on the Java side, which hands it to the app's
// opener (an ACTION_VIEW intent on Android; see docs/android.md).
#include <jni.h>

namespace JavaUrlOpener {

// Installs the opener; the class is looked up now, on a Java thread. False
// (with a log line) when the method is missing.
bool install(JNIEnv* env);

} // namespace JavaUrlOpener
