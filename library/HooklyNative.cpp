// The natives of org.hookly.engine.HooklyNative: the engine's Java-facing
// entry points, each a thin conversion onto the one HostedRuntime of the
// process. Which thread calls which is written in HooklyNative.java.
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "game/app/GameAppOwner.h"
#include "game/app/GameSettings.h"
#include "game/platform/jni/JniCaller.h"
#include "game/platform/jni/JniExports.h"
#include "game/platform/jni/JniString.h"
#include "library/HostedRuntime.h"
#include "library/JavaHttpClient.h"
#include "library/JavaLogSink.h"
#include "library/JavaUrlOpener.h"

#include <iterator>
#include <jni.h>

namespace {

// Never destroyed: at process exit its renderer may belong to a GL context
// that is already gone.
HostedRuntime& runtime()
{
    static HostedRuntime* rt =
        new HostedRuntime(makeSurfaceRenderer, HostedRuntime::monotonicNanos, GameAppOwner::newStart);
    return *rt;
}

// The network and the web pages go through the host's Java side. Both are
// installed on init's thread, a Java thread, where the app's classes can be
// found. Never destroyed, like the runtime.
void installJavaServices(JNIEnv* env)
{
    static eng::HttpClient* http = JavaHttpClient::create(env);
    if (http) eng::HttpClient::setInstance(http);
    JavaUrlOpener::install(env);
}

} // namespace

extern "C" {

// The host loaded the library. The log goes to the app first, so even the
// game's load-time line reaches it (stderr is discarded on a device).
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    JniCaller::setJavaVM(vm);
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) JavaLogSink::install(static_cast<JNIEnv*>(env));
    return hooklyBridgeLoad(vm);
}

JNIEXPORT jboolean JNICALL Java_org_hookly_engine_HooklyNative_init(JNIEnv* env, jclass, jstring resourceDir,
                                                                    jstring writableDir)
{
    // Again from the app's own thread, in case its class was not yet found at load.
    JavaLogSink::install(env);
    if (!resourceDir || !writableDir) {
        eng::log("host: init refused: the resource and writable directories must not be null");
        return JNI_FALSE;
    }
    bool ok = runtime().init(JniString(env, resourceDir).str(), JniString(env, writableDir).str());
    if (ok) installJavaServices(env);
    return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jintArray JNICALL Java_org_hookly_engine_HooklyNative_contextAttributes(JNIEnv* env, jclass)
{
    eng::GLContextAttrs a;
    if (eng::Application* app = eng::Application::getInstance()) a = app->initGLContextAttrs();
    const jint bits[] = {a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits};
    jintArray out = env->NewIntArray(jsize(std::size(bits)));
    if (out) env->SetIntArrayRegion(out, 0, jsize(std::size(bits)), bits);
    return out;
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_surfaceCreated(JNIEnv*, jclass)
{
    runtime().surfaceCreated();
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_surfaceChanged(JNIEnv*, jclass, jint widthPx, jint heightPx)
{
    runtime().surfaceChanged(widthPx, heightPx);
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_drawFrame(JNIEnv*, jclass, jlong frameTimeNanos)
{
    runtime().drawFrame(frameTimeNanos);
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_touchBegan(JNIEnv*, jclass, jint id, jfloat x, jfloat y)
{
    runtime().touch(TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_touchMoved(JNIEnv*, jclass, jint id, jfloat x, jfloat y)
{
    runtime().touch(TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_touchEnded(JNIEnv*, jclass, jint id, jfloat x, jfloat y)
{
    runtime().touch(TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_touchCancelled(JNIEnv*, jclass, jint id, jfloat x, jfloat y)
{
    runtime().touch(TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_backKey(JNIEnv*, jclass)
{
    runtime().backKey();
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_pause(JNIEnv*, jclass)
{
    runtime().pause();
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_resume(JNIEnv*, jclass)
{
    runtime().resume();
}

JNIEXPORT void JNICALL Java_org_hookly_engine_HooklyNative_shutdown(JNIEnv*, jclass)
{
    runtime().shutdown();
}

// --- settings of the app --------------------------------------------------

JNIEXPORT jboolean JNICALL Java_org_hookly_engine_HooklyNative_setSetting(JNIEnv* env, jclass, jstring name,
                                                                          jstring value)
{
    if (!name || !value) {
        eng::log("host: setSetting refused: the name and the value must not be null");
        return JNI_FALSE;
    }
    std::string n = JniString(env, name).str();
    std::string v = JniString(env, value).str();
    return runtime().beforeLaunch("setSetting", [&] { return GameSettings::set(n, v); }) ? JNI_TRUE : JNI_FALSE;
}

// The app's audio thread. The array is pinned only while the mixer fills it
// (a block's worth of work, no JNI calls, no logging inside).
JNIEXPORT jint JNICALL Java_org_hookly_engine_HooklyNative_renderAudio(JNIEnv* env, jclass, jshortArray pcm)
{
    if (!pcm) return 0;
    const size_t frames = static_cast<size_t>(env->GetArrayLength(pcm)) / HostedAudio::kChannels;
    if (frames == 0) return 0;
    void* samples = env->GetPrimitiveArrayCritical(pcm, nullptr);
    if (!samples) return 0;
    size_t written = runtime().renderAudio(static_cast<int16_t*>(samples), frames);
    env->ReleasePrimitiveArrayCritical(pcm, samples, written ? 0 : JNI_ABORT);
    return static_cast<jint>(written);
}

} // extern "C"
