#pragma once
// The engine's logging function. Lines go to stderr and to an optional
// capture hook (tests read what was logged). Each line has a level; stderr
// gets the lines at or above the current threshold, a capture hook every line
// (what a test checks does not depend on what a player is shown).
#include <functional>
#include <string>

namespace eng {

// Most severe first. The default threshold is Warn: one line per real
// problem; Info and Debug hold what a developer wants when looking closer.
enum class LogLevel { Error, Warn, Info, Debug };

// A line at Warn: how the game and the engine report a failure.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

void setLogLevel(LogLevel level);
LogLevel logLevel();
bool logEnabled(LogLevel level);
// "error", "warn", "info", "debug" (any case); false for anything else.
bool parseLogLevel(const std::string& name, LogLevel& out);

// Replaces the sink; an empty function restores stderr. Returns the old sink.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

} // namespace eng
