package com.qz.ad;

/** Test stand-in for the host's second advertising class and its natives. */
public final class QZAd {
    private QZAd() {}

    public static void callNatives() {
        Thread t = new Thread(() -> {
            rewardResult(true, 3);
            paymentResult(1, 2);
        }, "host-callback");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public static native void rewardResult(boolean ok, int id);
    public static native void paymentResult(int a, int b);
}
