/*
 * Breaks the system time into local calendar fields, turning tm's years since 1900 and months from
 * zero into plain ones, for the calendar.
 */
#include "platform/local/LocalClock.h"

#include <ctime>

CalendarDateTime LocalClockNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    CalendarDateTime t;
    t.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

void InstallLocalClock() { Calendar::SetPlatformClock(&LocalClockNow); }
