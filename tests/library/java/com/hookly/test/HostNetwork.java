package com.hookly.test;

import static com.hookly.test.HostChecks.*;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import java.util.zip.ZipFile;
import javax.imageio.ImageIO;
import org.hookly.engine.HooklyNative;

/**
 * The library's network and web pages from a Java host, with its resources
 * read from the content build's archive (as from an app package): a
 * loopback HTTP server serves the remote configuration and a picture, the
 * configuration is applied and cached; with the server gone the cached copy
 * is used; a slow, a huge and a failing server leave the game playing with
 * one log line; the privacy popup's two buttons reach Java with the
 * addresses of the settings. One library process per start (the game
 * fetches once a launch), each a child JVM of this one.
 *
 * <p>Arguments: the resource archive's folder ("hookly-res.zip/assets/res")
 * and a scratch directory (emptied).
 */
public final class HostNetwork {
    private static final int WIDTH = 720;
    private static final int HEIGHT = 1280;
    private static final String CONFIG = "/config/config_2010.json";
    // Design points of the privacy popup's buttons (Scene_ui_privacy).
    private static final int[] PRIVACY_AGREE = {360, 344};
    private static final int[] PRIVACY_POLICY = {360, 570};
    private static final int[] TERMS_OF_USE = {360, 465};
    private static final String FAILED_GET = "http: GET ";
    private static final int PRIVACY_SHOWN_OFFSET = 1129;
    private static final boolean GLES = Boolean.getBoolean("hookly.gles");

    private HostNetwork() {}

    public static void main(String[] args) throws Exception {
        HostChecks.program = "host network";
        if (args.length == 5 && args[0].equals("phase")) {
            System.exit(new Phase(args[1], args[2], Paths.get(args[3]), args[4]).run());
        }
        if (args.length != 2) fail("usage: HostNetwork ARCHIVE/FOLDER SCRATCH_DIR");
        Path scratch = Paths.get(args[1]);
        deleteTree(scratch);
        Files.createDirectories(scratch);
        String res = args[0];
        Path saves = scratch.resolve("save");

        byte[] picture = png(4, 4);
        Server online = new Server();
        String doc = "[\"hookly\",[7,1,2,3,4,5],[2011,0,0,0,0],[0,0,0,0,0],[2011,1,\"market://2011\",\""
                + online.base() + "/full.png\",\"" + online.base() + "/icon.png\",\"native\"]]";
        online.serve(CONFIG, (ex) -> reply(ex, 200, doc.getBytes(StandardCharsets.UTF_8)));
        online.serve("/full.png", (ex) -> reply(ex, 200, picture));
        online.serve("/icon.png", (ex) -> reply(ex, 200, picture));
        // How many pictures were fetched, for the online start to wait on.
        online.serve("/pictures-fetched", (ex) -> reply(ex, 200,
                String.valueOf(online.hits("/full.png") + online.hits("/icon.png")).getBytes(StandardCharsets.UTF_8)));
        child("online", res, saves, online.base());
        checkEqual(new String(Files.readAllBytes(saves.resolve("config_2010.json")), StandardCharsets.UTF_8), doc,
                "the cached copy");
        checkEqual(online.hits(CONFIG) + " " + online.hits("/full.png") + " " + online.hits("/icon.png"), "1 1 1",
                "requests of the configuration and its pictures");
        online.stop();

        child("offline", res, saves, online.base()); // nobody listens there now

        Server bad = new Server();
        bad.serve("/slow" + CONFIG, (ex) -> {
            ex.sendResponseHeaders(200, 0);
            try (OutputStream out = ex.getResponseBody()) {
                for (int i = 0; i < 120; ++i) { // one byte a second: past any deadline
                    out.write('[');
                    out.flush();
                    Thread.sleep(1000);
                }
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        });
        bad.serve("/huge" + CONFIG, (ex) -> {
            ex.sendResponseHeaders(200, 0); // chunked: no length to refuse early
            byte[] block = new byte[64 * 1024];
            Arrays.fill(block, (byte) ' ');
            try (OutputStream out = ex.getResponseBody()) {
                for (int i = 0; i < 160; ++i) out.write(block); // 10 MB
            }
        });
        bad.serve("/failing" + CONFIG, (ex) -> reply(ex, 500, "down".getBytes(StandardCharsets.UTF_8)));
        for (String kind : new String[] {"slow", "huge", "failing"})
            child(kind, res, scratch.resolve(kind), bad.base() + "/" + kind);
        bad.stop();
        System.out.println("host network passed");
        System.exit(0);
    }

    // A start of the library in a JVM of its own, with this one's settings.
    private static void child(String phase, String res, Path dir, String server) throws Exception {
        List<String> cmd = new ArrayList<>();
        cmd.add(ProcessHandle.current().info().command().orElse("java"));
        cmd.add("-Xcheck:jni");
        cmd.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        cmd.add("-Dhookly.gles=" + GLES);
        cmd.add("-cp");
        cmd.add(System.getProperty("java.class.path"));
        cmd.add(HostNetwork.class.getName());
        cmd.addAll(Arrays.asList("phase", phase, res, dir.toString(), server));
        System.err.println("host network: " + phase + " start");
        Process p = new ProcessBuilder(cmd).inheritIO().start();
        if (!p.waitFor(120, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            fail(phase + " start did not end");
        }
        checkEqual(p.exitValue(), 0, phase + " start's exit code");
    }

    /** One start of the game in this JVM. */
    private static final class Phase {
        private final String kind;
        private final String res;
        private final Path dir;
        private final String server;
        private final List<String> log = new ArrayList<>();
        private final List<String> opened = new ArrayList<>();
        private final ExecutorService frameThread =
                Executors.newSingleThreadExecutor(r -> new Thread(r, "frame-thread"));

        Phase(String kind, String res, Path dir, String server) {
            this.kind = kind;
            this.res = res;
            this.dir = dir;
            this.server = server;
        }

        int run() throws Exception {
            Files.createDirectories(dir);
            System.loadLibrary("hookly");
            if (GLES) System.loadLibrary("hookly_egl_test");
            HooklyNative.setLogListener(line -> {
                synchronized (log) {
                    log.add(line);
                }
                System.err.println("[hookly " + kind + "] " + line);
            });
            HooklyNative.setUrlOpener(url -> {
                synchronized (opened) {
                    opened.add(url);
                }
                return true;
            });
            // The server is the app's setting here; the pages come from the
            // resources' settings file.
            check(HooklyNative.setSetting("configServer", server), "configServer setting refused");
            check(!HooklyNative.setSetting("configServer", "file:///etc/passwd"), "a file address was taken");
            check(!HooklyNative.setSetting("colour", "https://x.test"), "an unknown setting was taken");
            check(HooklyNative.init(res, dir.toString()), "init from the archive was refused");
            onFrameThread(() -> {
                if (GLES) check(EglSurface.open(WIDTH, HEIGHT), "no offscreen EGL surface");
                HooklyNative.surfaceCreated();
                HooklyNative.surfaceChanged(WIDTH, HEIGHT);
            });
            check(!HooklyNative.setSetting("configServer", server), "a setting after the launch was taken");
            frames(200); // the splash, then the privacy popup
            if (kind.equals("online")) checkPrivacyPages();
            tap(PRIVACY_AGREE);

            long started = System.nanoTime();
            int drawn = 0; // while the fetch is unsettled
            // The game plays on while the fetch runs (or hangs) on the worker.
            while (!settled() && System.nanoTime() - started < TimeUnit.SECONDS.toNanos(40)) {
                frames(1);
                ++drawn;
                Thread.sleep(10);
            }
            check(settled(), kind + ": the fetch did not end");
            // The slow server holds its request for the whole deadline: a
            // second of frames at least ran while it hung.
            if (kind.equals("slow")) check(drawn >= 60, "slow: only " + drawn + " frames while the fetch hung");
            frames(30);
            HooklyNative.pause(); // saves: the consent shows the game went on to the home
            byte[] save = Files.readAllBytes(dir.resolve("hookly_rms_db"));
            checkEqual((int) save[PRIVACY_SHOWN_OFFSET], 1, kind + ": privacy consent in the save");
            HooklyNative.resume();
            switch (kind) {
            case "online":
                checkEqual(count(FAILED_GET), 0, "failed requests");
                break;
            case "offline":
                checkEqual(count("config: the cached copy (version 7) is in use"), 1, "the cached copy in use");
                checkEqual(count(FAILED_GET), 1, "lines about the server that is gone");
                break;
            default:
                checkEqual(count(FAILED_GET), 1, kind + " server: log lines");
                String why = kind.equals("slow") ? "timed out" : kind.equals("huge") ? "body larger than" : "HTTP 500";
                checkLogged(kind + " server's reason", why);
                check(!Files.exists(dir.resolve("config_2010.json")), kind + ": a bad reply was cached");
            }
            checkEqual(count("host: setSetting refused: after launch"), 1, "the late setting's line");
            checkEqual(count(" refused: ") + count("resources: refused"), 1, "refused calls and entries");
            HooklyNative.shutdown();
            frameThread.shutdown();
            System.err.println("host network: " + kind + " start passed");
            return 0;
        }

        // The online start waits for the cached copy and both pictures.
        private boolean settled() throws IOException {
            if (kind.equals("online"))
                return Files.exists(dir.resolve("config_2010.json")) && picturesFetched() == 2;
            return count(FAILED_GET) > 0;
        }

        private int picturesFetched() throws IOException {
            HttpURLConnection c = (HttpURLConnection) new URL(server + "/pictures-fetched").openConnection();
            try (InputStream in = c.getInputStream()) {
                return Integer.parseInt(new String(in.readAllBytes(), StandardCharsets.US_ASCII));
            } finally {
                c.disconnect();
            }
        }

        private void checkPrivacyPages() throws Exception {
            String settings;
            Path archive = Paths.get(res.substring(0, res.indexOf(".zip") + 4));
            try (ZipFile z = new ZipFile(archive.toFile());
                 InputStream in = z.getInputStream(z.getEntry("assets/res/data/settings.json"))) {
                settings = new String(in.readAllBytes(), StandardCharsets.UTF_8);
            }
            tap(PRIVACY_POLICY);
            tap(TERMS_OF_USE);
            frames(2);
            synchronized (opened) {
                checkEqual(opened.toString(),
                        Arrays.asList(setting(settings, "privacyPolicyUrl"), setting(settings, "termsOfUseUrl"))
                                .toString(),
                        "pages opened by the privacy popup");
            }
        }

        private void tap(int[] design) throws Exception {
            float x = design[0];
            float y = HEIGHT - design[1];
            HooklyNative.touchBegan(0, x, y);
            frames(1);
            HooklyNative.touchEnded(0, x, y);
            frames(1);
        }

        // Frame times as a 60 Hz display's Choreographer gives them: one
        // step a frame, whatever the speed of this machine.
        private long frameTime = 1_000_000_000L;

        private void frames(int n) throws Exception {
            onFrameThread(() -> {
                for (int i = 0; i < n; ++i) {
                    frameTime += 1_000_000_000L / 60;
                    HooklyNative.drawFrame(frameTime);
                }
            });
        }

        private void onFrameThread(Runnable r) throws Exception {
            frameThread.submit(r).get(60, TimeUnit.SECONDS);
        }

        private int count(String fragment) {
            int n = 0;
            synchronized (log) {
                for (String line : log)
                    if (line.contains(fragment)) ++n;
            }
            return n;
        }

        private void checkLogged(String what, String fragment) {
            check(count(fragment) > 0, kind + ": no log line for " + what + " (\"" + fragment + "\")");
        }
    }

    private static String setting(String json, String name) {
        Matcher m = Pattern.compile("\"" + name + "\"\\s*:\\s*\"([^\"]*)\"").matcher(json);
        check(m.find(), "no " + name + " in the settings file");
        return m.group(1);
    }

    /** A loopback HTTP server that counts the requests of each path. */
    private static final class Server {
        interface Handler {
            void handle(HttpExchange ex) throws IOException;
        }

        private final HttpServer http;
        private final Map<String, AtomicInteger> hits = new ConcurrentHashMap<>();

        Server() throws IOException {
            http = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
            http.setExecutor(Executors.newCachedThreadPool(r -> {
                Thread t = new Thread(r, "loopback-http");
                t.setDaemon(true);
                return t;
            }));
            http.start();
        }

        String base() {
            return "http://127.0.0.1:" + http.getAddress().getPort();
        }

        void serve(String path, Handler h) {
            hits.put(path, new AtomicInteger());
            http.createContext(path, ex -> {
                hits.get(path).incrementAndGet();
                try {
                    h.handle(ex);
                } catch (IOException e) {
                    // the client hung up: what the bad servers expect
                } finally {
                    ex.close();
                }
            });
        }

        int hits(String path) {
            return hits.get(path).get();
        }

        void stop() {
            http.stop(0);
        }
    }

    private static void reply(HttpExchange ex, int status, byte[] body) throws IOException {
        ex.sendResponseHeaders(status, body.length);
        try (OutputStream out = ex.getResponseBody()) {
            out.write(body);
        }
    }

    private static byte[] png(int w, int h) throws IOException {
        BufferedImage img = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(img, "png", out);
        return out.toByteArray();
    }
}
