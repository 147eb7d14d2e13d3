package com.hookly.test;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;

/** The checks the host programs share: the first failure ends the JVM with exit code 1. */
final class HostChecks {
    /** Names the program in a failure's line ("host session", "host network"). */
    static String program = "host";

    private HostChecks() {}

    static void checkEqual(Object got, Object want, String what) {
        if (!got.equals(want)) fail(what + ": got <" + got + ">, want <" + want + ">");
    }

    static void check(boolean ok, String what) {
        if (!ok) fail(what);
    }

    static void fail(String what) {
        System.err.println(program + " FAILED: " + what);
        System.exit(1);
    }

    static void deleteTree(Path dir) throws IOException {
        if (!Files.exists(dir)) return;
        try (Stream<Path> paths = Files.walk(dir)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }
}
