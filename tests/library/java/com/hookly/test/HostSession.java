package com.hookly.test;

import static com.hookly.test.HostChecks.*;

import com.android.client.Tolvo;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.hookly.engine.HooklyNative;

/**
 * A Java host playing one whole session through the library's natives only,
 * as an Android app would: frames on one thread, touches and keys from the
 * main thread, the video's outcome from a third thread. It checks the calls
 * the game made into the host and the save file's bytes.
 *
 * <p>Arguments: the resource directory and a scratch directory (emptied).
 */
public final class HostSession {
    private static final int WIDTH = 720;
    private static final int HEIGHT = 1280;
    private static final int SAVE_SIZE = 1842;
    private static final int COINS_OFFSET = 9;
    private static final int PRIVACY_SHOWN_OFFSET = 1129;

    // Design points of the buttons the session presses (design 720 × 1280
    // on a 720 × 1280 surface, y up), from the layouts they belong to.
    private static final int[] PRIVACY_AGREE = {360, 344};
    private static final int[] PLAY = {360, 330};
    private static final int[] RESULT_COLLECT = {360, 450};
    private static final int[] RESULT_DOUBLE = {360, 335};
    // A treasure box caught in the round opens over the new fishes' popups;
    // its close button (elsewhere the popup on top swallows the tap).
    private static final int[] BOX_CLOSE = {630, 1010};
    // The home's bottom bar (settings page, fishing page) and the settings
    // page's music switch.
    private static final int[] BAR_SETTINGS = {618, 98};
    private static final int[] BAR_FISHING = {360, 128};
    private static final int[] SETTINGS_MUSIC = {250, 820};
    // After the first round the new kinds' popups stack up (each closes with
    // the button where the result's collect was); then the tutorial asks for
    // a longer line and another hook, and lets no other touch through.
    private static final int[] BUY_LINE = {125, 1070};
    private static final int[] BUY_HOOK = {310, 1070};

    private static final Pattern ROUND_END = Pattern.compile("round end: score (\\d+), catches (\\d+)");

    private static final List<String> log = new ArrayList<>();
    // The GL thread of an Android app: every surface and frame call runs here.
    private static final ExecutorService frameThread =
            Executors.newSingleThreadExecutor(r -> new Thread(r, "frame-thread"));
    private static Path save;
    // The app's audio thread, pulling one block of PCM per frame.
    private static final AudioPull audio = new AudioPull();
    // Built with the GLES2 renderer: frames draw on an offscreen EGL surface.
    private static final boolean GLES = Boolean.getBoolean("hookly.gles");

    private HostSession() {}

    public static void main(String[] args) throws Exception {
        HostChecks.program = "host session";
        if (args.length != 2) fail("usage: HostSession RES_DIR SCRATCH_DIR");
        Path dir = Paths.get(args[1]);
        deleteTree(dir);
        Files.createDirectories(dir);
        save = dir.resolve("hookly_rms_db");

        System.loadLibrary("hookly");
        if (GLES) System.loadLibrary("hookly_egl_test");
        // Set after the load, as an app may: the load's lines are kept for it.
        HooklyNative.setLogListener(line -> {
            synchronized (log) {
                log.add(line);
            }
            System.err.println("[hookly] " + line);
        });
        Tolvo.configure(true, -1, false);
        checkLogged("hookly: library initialisation, creating the application");

        checkEqual(java.util.Arrays.toString(HooklyNative.contextAttributes()), "[8, 8, 8, 8, 24, 8]",
                "frame buffer the game asks for");
        checkEqual(HooklyNative.renderAudio(new short[2 * AudioPull.FRAMES_PER_STEP]), 0, "frames before init");
        check(HooklyNative.init(args[0], dir.toString()), "init was refused");
        audio.start();
        onFrameThread(() -> {
            if (GLES) check(EglSurface.open(WIDTH, HEIGHT), "no offscreen EGL surface");
            HooklyNative.surfaceCreated();
            HooklyNative.surfaceChanged(WIDTH, HEIGHT);
        });
        frames(200); // the splash, then the privacy popup
        checkDrawn("the splash");
        // One finger rests on the privacy popup while a second one agrees,
        // which closes it: the first finger's later events reach nothing.
        HooklyNative.touchBegan(1, 360, pixelY(700));
        frames(1);
        tap(PRIVACY_AGREE);
        HooklyNative.touchMoved(1, 380, pixelY(700));
        frames(1);
        HooklyNative.touchEnded(1, 380, pixelY(700));
        frames(30);
        checkMusicPlays("on the home");
        checkHostValuesAreRefused();

        int score = playRoundsUntilACatch();
        frames(240); // the result opens a second after the reel-in and counts up

        // The notification shade comes down with a finger on the result.
        HooklyNative.touchBegan(1, 100, pixelY(700));
        frames(1);
        HooklyNative.pause();
        int coinsBefore = coins(readSave());
        checkPausedIsSilent();
        HooklyNative.resume();
        CallLog.take();
        tap(RESULT_DOUBLE);
        frames(2);
        checkEqual(CallLog.take(), "hasRewardAd\nhasRewardAd\nshowRewardAd:8", "calls of the double button");
        Tolvo.deliverReward(true, 8); // from a thread of its own, as the ad SDK does
        frames(300); // the coins fly into the counter and are saved when they land
        int coinsAfter = coins(readSave());
        checkEqual(coinsAfter, coinsBefore + 2 * score, "coins after the doubled round of " + score);

        HooklyNative.backKey();
        frames(2);
        checkEqual(CallLog.take(), "showAdExitDialog", "calls of the back key");

        Files.delete(save);
        HooklyNative.pause();
        // Over a pause Android may destroy the GL context and make a new surface.
        if (GLES) onFrameThread(() -> check(EglSurface.loseContext(), "no new EGL context"));
        byte[] paused = readSave();
        checkEqual(coins(paused), coinsAfter, "coins in the save written by pause");
        checkEqual(ByteBuffer.wrap(paused).order(ByteOrder.LITTLE_ENDIAN).getInt(PRIVACY_SHOWN_OFFSET), 1,
                "privacy consent in the save");
        HooklyNative.resume();
        onFrameThread(() -> {
            HooklyNative.surfaceCreated();
            HooklyNative.surfaceChanged(WIDTH, HEIGHT);
        });
        frames(10);
        checkDrawn("the home after a new context");

        checkMusicSwitchOffLeavesEffects();

        HooklyNative.shutdown(); // from the main thread, not the frame thread
        onFrameThread(HooklyNative::drawFrame);
        checkLogged("drawFrame refused: after shutdown");

        checkEqual(HooklyNative.renderAudio(new short[2 * AudioPull.FRAMES_PER_STEP]), 0, "frames after shutdown");
        int coinsAtExit = coins(readSave()); // the music check played a round of its own

        // Android keeps the process after the exit dialog: the next launch
        // calls init again and must get a new game that reads the save.
        hz = 120;
        check(HooklyNative.init(args[0], dir.toString()), "init after shutdown was refused");
        onFrameThread(() -> {
            if (GLES) check(EglSurface.loseContext(), "no new EGL context for the new start");
            HooklyNative.surfaceCreated();
            HooklyNative.surfaceChanged(WIDTH, HEIGHT);
        });
        frames(200); // the splash; consent was given in the first session
        checkDrawn("the splash of the new start");
        // Split screen: the surface shrinks and grows back; the layout stays.
        onFrameThread(() -> HooklyNative.surfaceChanged(WIDTH, HEIGHT * 3 / 4));
        frames(10);
        checkLogged("host: surface is now 720 x 960 pixels; the launch layout is fitted into it");
        onFrameThread(() -> HooklyNative.surfaceChanged(WIDTH, HEIGHT));
        frames(10);
        int secondScore = playRoundsUntilACatch(); // at 120 Hz
        hz = 30;
        frames(240);
        tap(RESULT_COLLECT);
        frames(300);
        HooklyNative.pause();
        checkEqual(coins(readSave()), coinsAtExit + secondScore, "coins after the new start's round of " + secondScore);
        HooklyNative.shutdown();
        audio.stop();
        checkEqual(audio.jumps().toString(), "[]", "voices that started or stopped with a jump");
        frameThread.shutdown();
        System.out.println("host session passed: round of " + score + " coins doubled to " + (coinsAfter - coinsBefore)
                + "; after a new start a round of " + secondScore + " at 120 Hz, collected at 30 Hz");
        System.exit(0);
    }

    // A new player's first round can miss every fish; a round without coins
    // offers no video, so the session collects it and casts again.
    private static int playRoundsUntilACatch() throws Exception {
        for (int round = 1; round <= 4; ++round) {
            int logged = logSize();
            tap(PLAY);
            frames(90); // the drop
            sweepTheHook();
            int score = -1;
            for (int i = 0; i < 1500 && score < 0; i += 10) {
                score = roundScoreSince(logged);
                if (score < 0) frames(10);
            }
            check(score >= 0, "round " + round + " did not end");
            if (score > 0) return score;
            frames(240);
            tap(RESULT_COLLECT);
            frames(60);
        }
        fail("four rounds caught nothing");
        return 0;
    }

    // Drags the hook from side to side while it rises.
    private static void sweepTheHook() throws Exception {
        float x = 360;
        float step = 12;
        HooklyNative.touchBegan(0, x, pixelY(500));
        for (int i = 0; i < 600; ++i) {
            x += step;
            if (x > 680 || x < 40) {
                step = -step;
                x += 2 * step;
            }
            HooklyNative.touchMoved(0, x, pixelY(500));
            frames(1);
        }
        HooklyNative.touchEnded(0, x, pixelY(500));
        frames(1);
    }

    // Values no real device sends: each is refused with a line, and the game goes on.
    private static void checkHostValuesAreRefused() throws Exception {
        HooklyNative.touchBegan(0, Float.NaN, 10);
        HooklyNative.touchBegan(0, -5, 10);
        HooklyNative.touchMoved(12, 10, 10);
        HooklyNative.touchBegan(99, 10, 10);
        frames(1);
        checkLogged("touchBegan(pointer 0) refused: coordinates are not finite");
        checkLogged("touchBegan(pointer 0) refused: outside the surface");
        checkLogged("touchMoved(pointer 12) refused: that pointer is not down");
        checkLogged("touchBegan(pointer 99) refused: pointer id out of range");
    }

    // With GLES, most of the surface shows the scene (a black frame means
    // nothing was drawn).
    private static void checkDrawn(String what) throws Exception {
        if (!GLES) return;
        int[] lit = new int[1];
        onFrameThread(() -> lit[0] = EglSurface.litPixels());
        check(lit[0] > WIDTH * HEIGHT / 2, what + " was not drawn: " + lit[0] + " lit pixels");
    }

    private static void tap(int[] design) throws Exception {
        float x = design[0];
        float y = pixelY(design[1]);
        HooklyNative.touchBegan(0, x, y);
        frames(1);
        HooklyNative.touchEnded(0, x, y);
        frames(1);
    }

    private static float pixelY(float designY) {
        return HEIGHT - designY;
    }

    // The display's refresh rate and the vsync time of its last frame, as
    // Choreographer hands them to an app.
    private static double hz = 60;
    private static long frameTime = 1_000_000_000L;
    private static double audioSteps;

    // The frames of `steps` sixtieths of a second at the display's rate.
    private static void frames(int steps) throws Exception {
        int n = (int) Math.round(steps * hz / 60);
        onFrameThread(() -> {
            try {
                for (int i = 0; i < n; ++i) {
                    frameTime += (long) (1e9 / hz);
                    HooklyNative.drawFrame(frameTime);
                    // The audio thread pulls in game time: a block a step.
                    for (audioSteps += 60 / hz; audioSteps >= 1; audioSteps -= 1)
                        audio.step();
                }
            } catch (InterruptedException e) {
                throw new IllegalStateException(e);
            }
        });
    }

    // --- sound --------------------------------------------------------------

    // The loudness of the blocks of the last n frames.
    private static double quietestOfLast(int n) {
        double least = Double.MAX_VALUE;
        for (int i = audio.blockCount() - n; i < audio.blockCount(); ++i) least = Math.min(least, audio.block(i).rms);
        return least;
    }

    private static int loudestOfLast(int n) {
        int most = 0;
        for (int i = audio.blockCount() - n; i < audio.blockCount(); ++i) most = Math.max(most, audio.block(i).peak);
        return most;
    }

    private static void checkMusicPlays(String where) {
        double quietest = quietestOfLast(20);
        check(quietest > 300, "no music " + where + ": the quietest of the last 20 blocks has rms " + quietest);
    }

    // The app's audio thread keeps pulling while the game is paused: full
    // blocks of silence after the first, which fades out (5 ms).
    private static void checkPausedIsSilent() throws Exception {
        for (int i = 0; i < 30; ++i) audio.step();
        for (int i = audio.blockCount() - 30; i < audio.blockCount(); ++i) {
            checkEqual(audio.block(i).frames, AudioPull.FRAMES_PER_STEP, "frames pulled while paused");
            if (i > audio.blockCount() - 30) checkEqual(audio.block(i).peak, 0, "loudest sample while paused");
        }
    }

    // The settings page's music switch: the music goes on silently, effects
    // still sound, within two frames of what starts them, and a whole round
    // plays with effects only.
    private static void checkMusicSwitchOffLeavesEffects() throws Exception {
        checkMusicPlays("before the switch");
        tap(BOX_CLOSE);
        frames(60);
        for (int i = 0; i < 3; ++i) {
            tap(RESULT_COLLECT);
            frames(60);
        }
        tap(BUY_LINE);
        frames(60);
        tap(BUY_HOOK);
        frames(60);
        tap(BAR_SETTINGS);
        frames(60);
        tap(SETTINGS_MUSIC);
        frames(60);
        checkEqual(readSave()[25], (byte) 0, "music switch in the save");
        checkEqual(loudestOfLast(30), 0, "loudest sample with the music off and nothing happening");

        // A button's sound starts on touch-down, in the frame that delivers it.
        int[] p = BAR_FISHING;
        HooklyNative.touchBegan(0, p[0], pixelY(p[1]));
        int pressed = audio.blockCount(); // the block of the next frame, which delivers the touch
        frames(2);
        int loudest = Math.max(audio.block(pressed).peak, audio.block(pressed + 1).peak);
        check(loudest > 1000, "no button sound within two frames of the touch: peak " + loudest);
        HooklyNative.touchEnded(0, p[0], pixelY(p[1]));
        frames(60);

        int edgesBefore = audio.edges();
        int score = playRoundsUntilACatch();
        frames(240);
        tap(RESULT_COLLECT);
        frames(120);
        check(audio.edges() - edgesBefore >= 4, "a round with effects only: " + (audio.edges() - edgesBefore)
                + " voice starts and stops next to silence");
        System.out.println("effects-only round of " + score + " coins: " + (audio.edges() - edgesBefore)
                + " voice edges, none with a jump");
    }

    private static void onFrameThread(Runnable r) throws Exception {
        frameThread.submit(r).get(60, TimeUnit.SECONDS);
    }

    private static int logSize() {
        synchronized (log) {
            return log.size();
        }
    }

    private static int roundScoreSince(int from) {
        synchronized (log) {
            for (int i = from; i < log.size(); ++i) {
                Matcher m = ROUND_END.matcher(log.get(i));
                if (m.find()) return Integer.parseInt(m.group(1));
            }
        }
        return -1;
    }

    private static void checkLogged(String fragment) {
        synchronized (log) {
            for (String line : log)
                if (line.contains(fragment)) return;
        }
        fail("no log line contains \"" + fragment + "\"");
    }

    private static byte[] readSave() throws IOException {
        check(Files.exists(save), "no save file at " + save);
        byte[] b = Files.readAllBytes(save);
        checkEqual(b.length, SAVE_SIZE, "save file size");
        return b;
    }

    private static int coins(byte[] saveBytes) {
        return ByteBuffer.wrap(saveBytes).order(ByteOrder.LITTLE_ENDIAN).getInt(COINS_OFFSET);
    }
}
