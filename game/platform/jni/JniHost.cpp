/*
 * Turns host requests into static Java calls, looked up by name and signature.
 */
#if __has_include(<jni.h>)
#include "game/platform/jni/JniHost.h"

#include "engine/base/Log.h"
#include "game/platform/jni/JniCaller.h"

bool JniHost::hasRewardAd()
{
    return JniCaller::callStaticBoolean(bridgeClass_, "hasRewardAd", "()Z").value_or(false);
}

void JniHost::showRewardAd(int id)
{
    jvalue arg;
    // The signature (I)V makes JNI read the union's int member.
    arg.i = id;
    JniCaller::callStaticVoid(bridgeClass_, "showRewardAd", "(I)V", {arg});
}

void JniHost::rate()
{
    JniCaller::callStaticVoid(bridgeClass_, "rate", "()V");
}

void JniHost::showAdExitDialog()
{
    // Also true when the dialog threw, so the line below is logged only for a missing class or
    // method.
    if (JniCaller::callStaticVoid(exitDialogClass_, "showAdExitDialog", "()V")) return;
    // "jni:此函数不存在showAdExitDialog()" ("the function does not exist"), in
    // the GBK bytes the host's log readers expect.
    eng::log("jni:\xB4\xCB\xBA\xAF\xCA\xFD\xB2\xBB\xB4\xE6\xD4\xDA"
             "showAdExitDialog()");
}
#endif
