#pragma once
// The one JVM of the test process. Created on first use with the Java test
// host classes (java/) on its class path, handed to the game's JNI_OnLoad,
// and with every native the host classes declare bound to the game's export
// of that JNI name, found with dlsym as the JVM would find it in the library.
#include <jni.h>
#include <string>

namespace TestJvm {

// The calling thread's environment (the main thread created the JVM); null
// when the JVM could not be set up, with error() saying why.
JNIEnv* env();
const std::string& error();

// The calls the Java host recorded since the last take, one a line.
std::string takeCalls();
// Sets how the Java Tolvo answers: video ready, the outcome showRewardAd
// reports from a Java thread (-1 none, 0 skipped, 1 watched), whether
// hasRewardAd throws.
void configureHost(bool videoReady, int autoResult, bool throwOnAsk);
// Calls a static no-argument void method of a test class.
void callStatic(const char* className, const char* method);

} // namespace TestJvm
