package com.qz.adscpi;

import com.hookly.test.CallLog;

/** Test stand-in for the host's cross-promotion class. */
public final class QZAdsCpi {
    private QZAdsCpi() {}

    public static void showAdExitDialog() {
        CallLog.record("showAdExitDialog");
    }
}
