#pragma once
// The engine's HttpClient in the library: the GETs go to the host's Java
// HTTP stack (org.hookly.engine.HttpFetch on HttpURLConnection), called on
// the client's worker thread, which is attached to the JVM for it; the
// result reaches the game on the frame thread. Same limits as the desktop.
// What Java hands back is outside input: its size is checked again here,
// and the game checks the bytes (PNG only, the configuration's parser).
#include "engine/net/WorkerHttpClient.h"

#include <jni.h>

class JavaHttpClient : public eng::WorkerHttpClient {
  public:
    // Looks up the Java class on the calling (Java) thread: a thread the
    // library attached later cannot find app classes on Android. Null (with
    // a log line) when the class is missing.
    static JavaHttpClient* create(JNIEnv* env, const Limits& limits = {});
    ~JavaHttpClient() override;

  private:
    JavaHttpClient(const Limits& limits, jclass cls, jmethodID get, jfieldID status, jfieldID body, jfieldID error);
    eng::HttpResponse fetch(const std::string& url) override;

    jclass class_; // global reference
    jmethodID get_;
    jfieldID status_, body_, error_;
};
