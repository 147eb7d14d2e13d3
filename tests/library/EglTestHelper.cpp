// Test-only natives of com.hookly.test.EglSurface (libhookly_egl_test.so):
// an offscreen EGL surface made current on the calling thread, as an
// Android GL view makes its surface current on its GL thread before it calls
// the engine; a lost context; and a look at what was drawn.
#include "engine/backend/gles/EglOffscreen.h"

#include <jni.h>
#include <vector>

namespace {
eng::EglOffscreen& surface()
{
    static eng::EglOffscreen* s = new eng::EglOffscreen();
    return *s;
}
} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_hookly_test_EglSurface_open(JNIEnv*, jclass, jint w, jint h)
{
    return surface().open(w, h) ? JNI_TRUE : JNI_FALSE;
}

// Destroys the context and makes a new one current, as Android does over a
// pause.
JNIEXPORT jboolean JNICALL Java_com_hookly_test_EglSurface_loseContext(JNIEnv*, jclass)
{
    surface().destroyContext();
    return surface().createContext() ? JNI_TRUE : JNI_FALSE;
}

// How many pixels of the surface are not black.
JNIEXPORT jint JNICALL Java_com_hookly_test_EglSurface_litPixels(JNIEnv*, jclass)
{
    std::vector<unsigned char> px = surface().readPixels();
    jint lit = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        lit += (px[i] | px[i + 1] | px[i + 2]) != 0;
    return lit;
}

} // extern "C"
