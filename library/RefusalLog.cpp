#include "library/RefusalLog.h"

#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

void RefusalLog::note(const char* fmt, ...)
{
    int n = count_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n > kAlwaysLogged && n % kThenEvery != 0) return;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n <= kAlwaysLogged)
        eng::log("host: %s", buf);
    else
        eng::log("host: %s (%d calls refused so far)", buf, n);
}
