package com.hookly.test;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import org.hookly.engine.HooklyNative;

/**
 * The app's audio thread of the host session: it pulls the game's PCM with
 * {@link HooklyNative#renderAudio} beside the frame thread, as an Android
 * app's {@code AudioTrack} write loop does. To compare sound with frames it
 * pulls in game time: one 1/60 s block (800 frames at 48 kHz) for every frame
 * drawn ({@link #step}), and the frame thread waits until that block is in.
 * Every block's loudness is kept, and the whole stream is watched for a jump
 * out of or into silence (a voice that starts or stops without its ramp).
 */
final class AudioPull {
    static final int FRAMES_PER_STEP = HooklyNative.AUDIO_RATE / 60;
    // A sample this close to zero is silence; a voice that starts or ends
    // next to silence must do so below JUMP (its 5 ms ramp starts at 0).
    private static final int SILENT = 2;
    private static final int JUMP = 1500;
    private static final int SILENT_RUN = 64;

    /** One pulled block. */
    static final class Block {
        final int frames;
        final double rms;
        final int peak;

        Block(int frames, double rms, int peak) {
            this.frames = frames;
            this.rms = rms;
            this.peak = peak;
        }
    }

    private final Semaphore asked = new Semaphore(0);
    private final Semaphore pulled = new Semaphore(0);
    private final List<Block> blocks = new ArrayList<>();
    private final List<String> jumps = new ArrayList<>();
    private final Thread thread = new Thread(this::run, "audio-thread");
    private volatile boolean done;

    // The stream watcher's state (audio thread only).
    private int silentRun = SILENT_RUN; // the stream starts silent
    private int lastLoud; // the last sample before the current silent run
    private long sample;
    private int starts, stops;

    void start() {
        thread.setDaemon(true);
        thread.start();
    }

    /** After a frame: pulls its block and waits until it is in. */
    void step() throws InterruptedException {
        asked.release();
        if (!pulled.tryAcquire(60, TimeUnit.SECONDS)) throw new IllegalStateException("the audio thread is stuck");
    }

    void stop() throws InterruptedException {
        done = true;
        asked.release();
        thread.join(10_000);
    }

    int blockCount() {
        synchronized (blocks) {
            return blocks.size();
        }
    }

    Block block(int i) {
        synchronized (blocks) {
            return blocks.get(i);
        }
    }

    /** Voice starts and stops seen next to silence so far. */
    int edges() {
        synchronized (blocks) {
            return starts + stops;
        }
    }

    /** Where a voice started or stopped with a jump; empty when none did. */
    List<String> jumps() {
        synchronized (blocks) {
            return new ArrayList<>(jumps);
        }
    }

    private void run() {
        short[] pcm = new short[FRAMES_PER_STEP * 2];
        try {
            while (true) {
                asked.acquire();
                if (done) return;
                java.util.Arrays.fill(pcm, (short) 1234); // what was not written shows
                int frames = HooklyNative.renderAudio(pcm);
                long sum = 0;
                int peak = 0;
                synchronized (blocks) {
                    for (int i = 0; i < frames * 2; ++i) {
                        int s = pcm[i];
                        sum += (long) s * s;
                        peak = Math.max(peak, Math.abs(s));
                        if ((i & 1) == 0) watch(s);
                    }
                    blocks.add(new Block(frames, frames > 0 ? Math.sqrt(sum / (2.0 * frames)) : 0, peak));
                }
                pulled.release();
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // The left channel, sample by sample (the right one has the same edges).
    private void watch(int s) {
        ++sample;
        int a = Math.abs(s);
        if (a <= SILENT) {
            if (++silentRun == SILENT_RUN && lastLoud > 0) {
                ++stops;
                if (lastLoud > JUMP) jumps.add("stop at sample " + (sample - SILENT_RUN) + " from " + lastLoud);
            }
            return;
        }
        if (silentRun >= SILENT_RUN) {
            ++starts;
            if (a > JUMP) jumps.add("start at sample " + sample + " to " + a);
        }
        silentRun = 0;
        lastLoud = a;
    }
}
