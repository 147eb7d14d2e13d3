/*
 * Formats each refusal, counts it by the hash of its finished text, and logs it or stays silent
 * depending on that count.
 */
#include "library/RefusalLog.h"

#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace {
// FNV-1a over the refusal's text.
uint64_t hashText(const char* s)
{
    uint64_t h = 14695981039346656037ull;
    for (; *s; ++s)
        h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
    return h;
}
} // namespace

int RefusalLog::countKind(uint64_t hash)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < kindsUsed_; ++i)
        if (kinds_[i].hash == hash) return ++kinds_[i].seen;
    // With the table full, new texts share one count; kinds already stored keep their own.
    if (kindsUsed_ == kinds_.size()) return ++others_;
    kinds_[kindsUsed_++] = {hash, 1};
    return 1;
}

void RefusalLog::note(const char* fmt, ...)
{
    count_.fetch_add(1, std::memory_order_relaxed);
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    const int n = countKind(hashText(buf));
    // Counts 1 to 20 are written, 21 to 499 are silent, 500 is written with its count.
    if (n <= kAlwaysLogged)
        eng::log("host: %s", buf);
    else if (n % kThenEvery == 0)
        eng::log("host: %s (%d times so far)", buf, n);
}
