/*
 * Checks that level names parse in any case, and that a line reaches stderr only if its level
 * passes the threshold, while an installed sink receives it regardless.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace eng;

TEST(Log, ParsesLevelNamesInAnyCase)
{
    struct Case {
        const char* name;
        bool ok;
        LogLevel level;
    };
    const Case cases[] = {{"error", true, LogLevel::Error}, {"WARN", true, LogLevel::Warn},
                          {"Info", true, LogLevel::Info},   {"debug", true, LogLevel::Debug},
                          {"", false, LogLevel::Warn},      {"verbose", false, LogLevel::Warn}};
    for (const Case& c : cases) {
        // After a failed parse the value is not compared; only the return value counts.
        LogLevel got = LogLevel::Warn;
        EXPECT_EQ(parseLogLevel(c.name, got), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(got, c.level) << c.name;
        }
    }
}

TEST(Log, StderrGetsOnlyLinesAtOrAboveTheThreshold)
{
    LogLevel old = logLevel();
    EXPECT_EQ(old, LogLevel::Warn); // the default

    // Capture stderr itself: the threshold is about what a player sees.
    fflush(stderr);
    FILE* tmp = tmpfile();
    ASSERT_TRUE(tmp);
    // Keeps a copy of the real stderr, since dup2 overwrites descriptor 2.
    int saved = dup(2);
    dup2(fileno(tmp), 2);
    setLogLevel(LogLevel::Warn);
    // Plain log counts as a warning: shown at Warn here, hidden at Error below.
    log("shown %d", 1);
    logAt(LogLevel::Info, "hidden %d", 2);
    logAt(LogLevel::Error, "shown %d", 3);
    setLogLevel(LogLevel::Debug);
    logAt(LogLevel::Debug, "shown %d", 4);
    setLogLevel(LogLevel::Error);
    log("hidden %d", 5);
    // Flushed before descriptor 2 is put back, or buffered text would miss the file.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // The level is global, so it is restored for later tests.
    setLogLevel(old);

    std::string out(256, '\0');
    rewind(tmp);
    // Shrinks the buffer to the bytes read, so the comparison sees no padding.
    out.resize(fread(out.data(), 1, out.size(), tmp));
    fclose(tmp);
    EXPECT_EQ(out, "shown 1\nshown 3\nshown 4\n");

    // A capture hook hears every line, whatever the threshold.
    std::vector<std::string> lines;
    LogSink prev = setLogSink([&](const std::string& l) { lines.push_back(l); });
    setLogLevel(LogLevel::Error);
    logAt(LogLevel::Debug, "detail");
    setLogLevel(old);
    setLogSink(prev);
    EXPECT_EQ(lines, std::vector<std::string>{"detail"});
}
