package org.hookly.engine;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.HttpURLConnection;
import java.net.SocketTimeoutException;
import java.net.URL;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The engine's HTTP GETs through the platform's HTTP stack
 * ({@link HttpURLConnection}, the same class on Android). The library calls
 * {@link #get} on its own HTTP worker thread, one request at a time, never
 * on the UI or frame thread, and hands the result to the game on the frame
 * thread. The library checks the bytes itself; this class only bounds the
 * time and the size.
 */
final class HttpFetch {
    /** The HTTP status, 0 when no answer came. */
    final int status;
    /** The body of a 2xx answer within the cap, else null. */
    final byte[] body;
    /** Why the fetch failed, or null. */
    final String error;

    // Disconnecting at the deadline bounds the whole transfer: the read
    // time-out alone restarts with every byte a slow server trickles.
    private static final ScheduledExecutorService deadlines = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "hookly-http-deadline");
        t.setDaemon(true);
        return t;
    });

    private HttpFetch(int status, byte[] body, String error) {
        this.status = status;
        this.body = body;
        this.error = error;
    }

    // Called by the library.
    static HttpFetch get(String address, int connectTimeoutMs, int totalTimeoutMs, int maxBodyBytes) {
        HttpURLConnection c = null;
        ScheduledFuture<?> deadline = null;
        AtomicBoolean expired = new AtomicBoolean();
        int status = 0;
        try {
            URL url = new URL(address);
            if (!"http".equals(url.getProtocol()) && !"https".equals(url.getProtocol()))
                return new HttpFetch(0, null, "not an http(s) address");
            c = (HttpURLConnection) url.openConnection();
            // Redirects stay on the same protocol (HttpURLConnection never
            // follows one to another), so never to file: or the like.
            c.setInstanceFollowRedirects(true);
            c.setUseCaches(false);
            c.setConnectTimeout(connectTimeoutMs);
            c.setReadTimeout(totalTimeoutMs);
            final HttpURLConnection connection = c;
            // Set before the disconnect: the reader may see the closed
            // stream before the disconnect returns.
            deadline = deadlines.schedule(() -> {
                expired.set(true);
                connection.disconnect();
            }, totalTimeoutMs, TimeUnit.MILLISECONDS);
            status = c.getResponseCode();
            if (status < 200 || status >= 300) return new HttpFetch(status, null, "HTTP " + status);
            if (c.getContentLengthLong() > maxBodyBytes)
                return new HttpFetch(status, null, "body larger than " + maxBodyBytes + " bytes");
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] buf = new byte[16384];
            try (InputStream in = c.getInputStream()) {
                for (int n; (n = in.read(buf)) != -1;) {
                    // The disconnect does not always wake a blocked read (a
                    // kept-alive stream is drained, not closed): a trickle
                    // still ends at its next byte past the deadline.
                    if (expired.get()) return new HttpFetch(status, null, "timed out");
                    if (out.size() + n > maxBodyBytes)
                        return new HttpFetch(status, null, "body larger than " + maxBodyBytes + " bytes");
                    out.write(buf, 0, n);
                }
            }
            if (expired.get()) return new HttpFetch(status, null, "timed out");
            return new HttpFetch(status, out.toByteArray(), null);
        } catch (SocketTimeoutException e) {
            return new HttpFetch(status, null, "timed out");
        } catch (IOException | RuntimeException e) {
            return new HttpFetch(status, null, expired.get() ? "timed out" : String.valueOf(e));
        } finally {
            if (deadline != null) deadline.cancel(false);
            if (c != null) c.disconnect();
        }
    }
}
