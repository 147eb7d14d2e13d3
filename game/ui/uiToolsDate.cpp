// uiTools: the local date functions (no engine dependency).
#include "game/state/WallClock.h"
#include "game/ui/uiTools.h"

#include <ctime>

MyDate uiTools::getcurrTime()
{
    // The wall clock is read once, so all fields describe the same second even when midnight
    // passes during the call.
    time_t now = WallClock::now();
    std::tm tm{};
    localtime_r(&now, &tm);
    MyDate d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    // Stays zero-based, unlike the month: 1 January is 0.
    d.yearDay = tm.tm_yday;
    return d;
}

static bool isLeapYear(int y)
{
    return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0);
}

// Days since 1 January of year 1, which is day 0. For 1 March 2024: 738885 for the 2023 full
// years, then 31 + 29, then 0, giving 738945.
int uiTools::GetAbsDays(const MyDate& date)
{
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = date.year - 1;
    int days = y * 365 + y / 4 - y / 100 + y / 400;
    // Keeps the table index in range; the day is taken as given.
    int months = date.month < 1 ? 1 : date.month > 12 ? 12 : date.month;
    for (int m = 1; m < months; ++m)
        days += kMonthDays[m - 1] + (m == 2 && isLeapYear(date.year) ? 1 : 0);
    return days + date.day - 1;
}

// Seconds since midnight, the date ignored: 01:02:03 gives 3723.
int uiTools::GetAbsSecs(const MyDate& date)
{
    return date.hour * 3600 + date.minute * 60 + date.second;
}
