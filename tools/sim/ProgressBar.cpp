/*
 * Prints progress to stderr, redrawing one line on a terminal and adding lines elsewhere. update()
 * drops calls that come too soon after the last draw, and finish() forces a final one.
 */
#include "tools/sim/ProgressBar.h"

#include <algorithm>
#include <string>
#include <unistd.h>

// Totals of zero or less become 1, so update() never divides by zero. `lastDraw_` copies `start_`,
// which must stay declared before it.
ProgressBar::ProgressBar(long totalSessions, double totalMinutes, bool enabled)
    : total_(totalSessions > 0 ? totalSessions : 1), totalMinutes_(totalMinutes > 0 ? totalMinutes : 1),
      enabled_(enabled), tty_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now()), lastDraw_(start_)
{
}

void ProgressBar::update(long done, double minutesDone, long rounds, bool force)
{
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    // A terminal redraws often; a log file gets a line every few seconds.
    const double every = tty_ ? 0.2 : 5.0;
    if (!force && std::chrono::duration<double>(now - lastDraw_).count() < every) return;
    lastDraw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double frac = std::min(1.0, minutesDone / totalMinutes_);
    const int width = 30;
    const int filled = static_cast<int>(frac * width);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(width, '.');
    const double rate = elapsed > 0 ? static_cast<double>(rounds) / elapsed : 0;
    char left[32] = "--:--";
    if (frac > 0) {
        // Elapsed time over the finished share estimates the whole: 30 seconds at a quarter done
        // means 120 in all, so "1:30" is left.
        long secs = static_cast<long>(elapsed / frac - elapsed);
        std::snprintf(left, sizeof left, "%ld:%02ld", secs / 60, secs % 60);
    }
    // The trailing spaces wipe leftovers of a slightly longer previous line.
    std::fprintf(stderr, "%s[%s] %ld/%ld sessions  %ld rounds  %.0f rounds/s  %s left%s", tty_ ? "\r" : "", bar.c_str(),
                 done, total_, rounds, rate, left, tty_ ? "  " : "\n");
    std::fflush(stderr);
}

void ProgressBar::finish(long done, double minutesDone, long rounds)
{
    if (!enabled_) return;
    update(done, minutesDone, rounds, true);
    if (tty_) std::fputc('\n', stderr);
}
