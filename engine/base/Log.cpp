/*
 * Formats printf-style lines and hands each to one destination: the installed sink, or stderr when
 * there is none. Both entry points go through emit, which holds one mutex across the check, the
 * formatting and the delivery, so the sink cannot be swapped in the middle of a line. The level
 * threshold is a separate atomic that is read without that lock.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}
LogSink& sink()
{
    static LogSink s;
    return s;
}
std::atomic<int>& threshold()
{
    static std::atomic<int> t{static_cast<int>(LogLevel::Warn)};
    return t;
}

void emit(LogLevel level, const char* fmt, va_list ap)
{
    // A sink must not log or call setLogSink itself: this mutex is held while it runs and is not
    // recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (!sink() && !logEnabled(level)) return;
    char buf[2048];
    // Longer lines are cut to 2047 characters and the terminator.
    vsnprintf(buf, sizeof buf, fmt, ap);
    if (sink()) {
        sink()(buf);
    } else {
        std::fprintf(stderr, "%s\n", buf);
    }
}
} // namespace

void log(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    emit(LogLevel::Warn, fmt, ap);
    va_end(ap);
}

void logAt(LogLevel level, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    emit(level, fmt, ap);
    va_end(ap);
}

void setLogLevel(LogLevel level)
{
    threshold().store(static_cast<int>(level), std::memory_order_relaxed);
}

LogLevel logLevel()
{
    return static_cast<LogLevel>(threshold().load(std::memory_order_relaxed));
}

bool logEnabled(LogLevel level)
{
    // Lower is more severe: at threshold Warn (1), Error (0) passes and Info (2) does not.
    return static_cast<int>(level) <= threshold().load(std::memory_order_relaxed);
}

bool parseLogLevel(const std::string& name, LogLevel& out)
{
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<const char*, LogLevel> names[] = {
        {"error", LogLevel::Error}, {"warn", LogLevel::Warn}, {"info", LogLevel::Info}, {"debug", LogLevel::Debug}};
    for (const auto& [text, level] : names)
        if (n == text) {
            out = level;
            return true;
        }
    return false;
}

LogSink setLogSink(LogSink s)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

} // namespace eng
