package com.android.client;

import com.hookly.test.CallLog;

/**
 * Test stand-in for the host application's bridge class: the static methods
 * the game calls, which record what they receive, and the natives the game
 * exports, which the test drives from Java threads as the real host would.
 */
public final class Tolvo {
    private static volatile boolean videoReady = true;
    private static volatile boolean throwOnHasRewardAd = false;
    // -1: showRewardAd reports nothing; 0 or 1: reports rr(result == 1, id).
    private static volatile int autoResult = -1;

    private Tolvo() {}

    // --- called by the game -------------------------------------------------

    public static boolean hasRewardAd() {
        CallLog.record("hasRewardAd");
        if (throwOnHasRewardAd) throw new IllegalStateException("ad service gone");
        return videoReady;
    }

    /** Reports the outcome from another thread, as the advertising SDK does. */
    public static void showRewardAd(int id) {
        CallLog.record("showRewardAd:" + id);
        int result = autoResult;
        if (result >= 0) runOnThread(() -> rr(result == 1, id));
    }

    public static void rate() {
        CallLog.record("rate");
    }

    // --- set by the test ----------------------------------------------------

    public static void configure(boolean ready, int result, boolean throwOnAsk) {
        videoReady = ready;
        autoResult = result;
        throwOnHasRewardAd = throwOnAsk;
    }

    public static void deliverReward(boolean ok, int id) {
        runOnThread(() -> rr(ok, id));
    }

    /** Calls every other native once, with fixed arguments, from a Java thread. */
    public static void callOtherNatives() {
        runOnThread(() -> {
            pr(1, 2);
            sns(3, true, 4);
            lb(true, false, "top", null);
            sr(5, true, "fish \uD83D\uDC1F");
            url(6, false, "cache");
            aws(7, "shown");
            awc(8, "clicked");
            awd(9, "closed");
            lar("unit", true);
            pe("declined");
            ps("{\"price\":1}");
            pv();
            hal();
            gr();
            nd();
        });
    }

    private static void runOnThread(Runnable r) {
        Thread t = new Thread(r, "host-callback");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // --- exported by the game -----------------------------------------------

    public static native void rr(boolean ok, int id);
    public static native void pr(int a, int b);
    public static native void sns(int a, boolean b, int c);
    public static native void lb(boolean a, boolean b, String s1, String s2);
    public static native void sr(int a, boolean b, String s);
    public static native void url(int a, boolean b, String s);
    public static native void aws(int a, String s);
    public static native void awc(int a, String s);
    public static native void awd(int a, String s);
    public static native void lar(String s, boolean b);
    public static native void pe(String s);
    public static native void ps(String s);
    public static native void pv();
    public static native void hal();
    public static native void gr();
    public static native void nd();
}
