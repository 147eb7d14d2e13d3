package com.hookly.test;

import java.util.ArrayList;
import java.util.List;

/** Records, in order, the calls the native library makes into the test host. */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();

    private CallLog() {}

    /** Appends "method" or "method:arg". */
    public static synchronized void record(String call) {
        calls.add(call);
    }

    /** Returns the calls so far, one a line, and forgets them. */
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
}
