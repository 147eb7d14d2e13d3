package com.hookly.bench;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import org.hookly.engine.HooklyNative;

/**
 * The Java half of the JNI-overhead benchmark: drawFrame and touchMoved
 * called through libhookly.so's natives on the game's home page, one thread,
 * timed with System.nanoTime. bench_hosted_runtime makes the same calls from
 * C++; the difference per call is what JNI costs.
 *
 * <p>Arguments: the resource directory and a scratch directory.
 */
public final class JniOverheadBench {
    private static final int WIDTH = 720;
    private static final int HEIGHT = 1280;
    private static final int MOVES_PER_FRAME = 64;
    private static final int ROUNDS = 15;

    private JniOverheadBench() {}

    public static void main(String[] args) throws Exception {
        Path dir = Paths.get(args[1]);
        Files.createDirectories(dir);
        Files.deleteIfExists(dir.resolve("hookly_rms_db"));
        System.loadLibrary("hookly");
        HooklyNative.setLogListener(line -> {});
        if (!HooklyNative.init(args[0], dir.toString())) throw new IllegalStateException("init refused");
        HooklyNative.surfaceCreated();
        HooklyNative.surfaceChanged(WIDTH, HEIGHT);
        for (int i = 0; i < 200; ++i) frame();
        HooklyNative.touchBegan(0, 360, HEIGHT - 344); // agree to the privacy terms
        frame();
        HooklyNative.touchEnded(0, 360, HEIGHT - 344);
        for (int i = 0; i < 120; ++i) frame();

        double[] frame = new double[ROUNDS];
        double[] touch = new double[ROUNDS];
        for (int r = -3; r < ROUNDS; ++r) { // three rounds warm the JIT up
            double f = drawFrames(5000);
            double t = touchMoves(2000);
            if (r >= 0) {
                frame[r] = f;
                touch[r] = t;
            }
        }
        report("drawFrame from Java", frame);
        report("touchMoved from Java", touch);
        HooklyNative.shutdown();
    }

    // Frame times of a 60 Hz display, so every frame runs one step.
    private static long frameTime = 1;

    private static void frame() {
        frameTime += 16_666_667L;
        HooklyNative.drawFrame(frameTime);
    }

    private static double drawFrames(int n) {
        long t0 = System.nanoTime();
        for (int i = 0; i < n; ++i) frame();
        return (System.nanoTime() - t0) / (double) n;
    }

    // Moves of one finger in a dead corner, a frame (untimed) after each batch.
    private static double touchMoves(int batches) {
        HooklyNative.touchBegan(1, 5, 5);
        long total = 0;
        for (int b = 0; b < batches; ++b) {
            long t0 = System.nanoTime();
            for (int i = 0; i < MOVES_PER_FRAME; ++i) HooklyNative.touchMoved(1, 5 + (i & 7), 5);
            total += System.nanoTime() - t0;
            frame();
        }
        HooklyNative.touchEnded(1, 5, 5);
        frame();
        return total / (double) (batches * MOVES_PER_FRAME);
    }

    private static void report(String what, double[] nsPerCall) {
        double[] s = nsPerCall.clone();
        Arrays.sort(s);
        System.out.printf("%-22s median %9.1f ns/call  (min %.1f, max %.1f over %d rounds)%n", what,
                s[s.length / 2], s[0], s[s.length - 1], s.length);
    }
}
