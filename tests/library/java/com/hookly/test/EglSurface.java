package com.hookly.test;

/** Test-only offscreen EGL surface on the calling thread (libhookly_egl_test.so). */
final class EglSurface {
    private EglSurface() {}

    static native boolean open(int width, int height);

    static native boolean loseContext();

    static native int litPixels();
}
