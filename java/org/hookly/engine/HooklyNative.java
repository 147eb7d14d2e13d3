package org.hookly.engine;

import java.util.ArrayDeque;

/**
 * The game engine's entry points into libhookly.so, called by the host
 * application the way an Android app drives a game engine.
 *
 * <p>Threads: {@link #surfaceCreated}, {@link #surfaceChanged} and
 * {@link #drawFrame} come from one thread, the frame (GL) thread; a GL
 * context, or none, is current on it. Touches and {@link #backKey} may come
 * from any thread (the UI thread): they are queued and handled at the next
 * frame, never on the caller's thread. {@link #init}, {@link #pause},
 * {@link #resume} and {@link #shutdown} may come from any thread; they never
 * run beside a frame. Coordinates are surface pixels, origin top left.
 *
 * <p>Every call is checked: a call out of order (before {@code init}, after
 * {@code shutdown}, a frame without a surface) or with values that make no
 * sense (a point outside the surface, an unknown pointer, NaN) is refused
 * with a log line and changes nothing.
 */
public final class HooklyNative {
    /** Receives the engine's log lines, from the thread that logged them. */
    public interface LogListener {
        /** Must not call back into the natives. */
        void onLog(String line);
    }

    /** Lines kept while no listener is set; older ones beyond it are counted. */
    static final int EARLY_LINES_KEPT = 200;

    private static LogListener logListener;
    private static final ArrayDeque<String> early = new ArrayDeque<>();
    private static int earlyDropped;

    private HooklyNative() {}

    /**
     * Where the engine's log goes. The lines logged before the first
     * listener (from the library's load on) are handed to it at once, in
     * order; null prints to System.err and keeps lines again.
     */
    public static void setLogListener(LogListener listener) {
        // Delivered under the lock, so no later line overtakes the kept ones.
        synchronized (early) {
            logListener = listener;
            if (listener == null) return;
            if (earlyDropped > 0) listener.onLog("host: " + earlyDropped + " earlier log lines dropped");
            for (String line : early) listener.onLog(line);
            early.clear();
            earlyDropped = 0;
        }
    }

    // Called by the library for every log line.
    static void onLog(String line) {
        synchronized (early) {
            if (logListener != null) {
                logListener.onLog(line);
                return;
            }
            if (early.size() == EARLY_LINES_KEPT) {
                early.removeFirst();
                ++earlyDropped;
            }
            early.addLast(line);
        }
        System.err.println(line);
    }

    /**
     * Before the surface exists: resourceDir holds the resource tree, or
     * names a zip archive and the folder in it (the APK and its assets/res:
     * {@code getApplicationInfo().sourceDir + "/assets/res"}), read in place;
     * writableDir receives the save file. After {@link #shutdown} it starts
     * a new game in the same process. False when refused.
     */
    public static native boolean init(String resourceDir, String writableDir);

    /**
     * The frame buffer the game wants, for the host's EGL config chooser:
     * red, green, blue, alpha, depth and stencil bits.
     */
    public static native int[] contextAttributes();

    /** A new surface exists; any GL objects of an earlier context are gone. */
    public static native void surfaceCreated();

    /** The surface's size in pixels; the first call starts the game. */
    public static native void surfaceChanged(int widthPx, int heightPx);

    /**
     * One frame: as many fixed 1/60 s steps of the game as the time since
     * the last frame asks (at most a few after a stall), then a draw.
     * frameTimeNanos is the frame's time on the monotonic clock, as
     * {@code Choreographer.FrameCallback.doFrame} gives it; 0 makes the
     * library read the clock itself.
     */
    public static native void drawFrame(long frameTimeNanos);

    /** A frame at the time of the call. */
    public static void drawFrame() {
        drawFrame(0L);
    }

    public static native void touchBegan(int pointerId, float xPx, float yPx);

    public static native void touchMoved(int pointerId, float xPx, float yPx);

    public static native void touchEnded(int pointerId, float xPx, float yPx);

    public static native void touchCancelled(int pointerId, float xPx, float yPx);

    /** The hardware back key was pressed and released. */
    public static native void backKey();

    /** The app leaves the foreground: the game saves; frames stop until resume. */
    public static native void pause();

    public static native void resume();

    /**
     * The app ends: the game saves (unless paused); every later call but
     * {@link #init} is refused.
     */
    public static native void shutdown();
    // --- settings and web pages -------------------------------------------

    /**
     * Before {@link #init}: a setting of the app, over the resources'
     * "data/settings.json": "privacyPolicyUrl", "termsOfUseUrl" (the pages
     * the privacy popup and the settings page open) or "configServer" (the
     * remote configuration's server). Values must be http(s) addresses.
     * False when refused (unknown name, bad value, after the launch).
     */
    public static native boolean setSetting(String name, String value);

    /** Opens a web page for the game; on Android an ACTION_VIEW intent. */
    public interface UrlOpener {
        /** True when the page was handed on. Called on the frame thread. */
        boolean open(String url);
    }

    private static volatile UrlOpener urlOpener;

    /** Who opens the game's web pages; null opens none (and logs it). */
    public static void setUrlOpener(UrlOpener opener) {
        urlOpener = opener;
    }

    // Called by the library with an http(s) address.
    static boolean onOpenURL(String url) {
        UrlOpener o = urlOpener;
        if (o == null) {
            onLog("openURL: no opener set by the app for " + url);
            return false;
        }
        try {
            return o.open(url);
        } catch (RuntimeException e) {
            onLog("openURL: the app's opener failed for " + url + ": " + e);
            return false;
        }
    }

    /** The mixer's output rate: 48000 frames per second. */
    public static final int AUDIO_RATE = 48000;

    /**
     * The game's sound, pulled by the app's audio thread (an {@code AudioTrack}
     * write loop on Android): fills pcm with interleaved stereo 16-bit frames
     * at {@link #AUDIO_RATE} and returns how many frames it wrote (pcm.length
     * / 2). While the game is paused the frames are silence and every sound
     * waits where it was; before {@link #init} and after {@link #shutdown} it
     * returns 0 and writes nothing. Any one thread; it never waits for a frame.
     */
    public static native int renderAudio(short[] pcm);
}
