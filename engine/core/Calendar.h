#pragma once
// The one clock for calendar dates. The local date and time come from the platform (a clock it
// installs at start-up); `--date`, a recording and tests pin the date instead, so a run that
// counts days repeats. A pinned date reads at noon: the time of day never decides anything, and a
// stored date-time then repeats too.
#include <cstdint>
#include <string>
#include <string_view>

struct CalendarDate {
    int year = 2025;
    int month = 1;  // 1 ... 12
    int day = 1;    // 1 ... the month's length

    auto operator<=>(const CalendarDate&) const = default;
};

struct CalendarDateTime {
    CalendarDate date;
    int hour = 12, minute = 0, second = 0;
};

class Calendar {
public:
    using Clock = CalendarDateTime (*)();

    // The platform's local clock; null leaves only a pinned date (or the fixed default below).
    static void SetPlatformClock(Clock clock);
    // Pins the date until UnpinDate; the time of day reads 12:00:00.
    static void PinDate(const CalendarDate& date);
    static void UnpinDate();
    static bool IsPinned();

    // Now: the pinned date, else the platform's local time, else 2025-01-01 12:00:00.
    static CalendarDateTime Now();
    static CalendarDate Today() { return Now().date; }

    // Gregorian arithmetic: days since 1970-01-01 and back, leap years included.
    static int64_t DayNumber(const CalendarDate& date);
    static CalendarDate FromDayNumber(int64_t days);
    static CalendarDate AddDays(const CalendarDate& date, int64_t days);
    static int DaysInMonth(int year, int month);
    static bool IsValid(const CalendarDate& date);

    // "YYYY-MM-DD" exactly (four, two and two digits, a real day); false on anything else.
    static bool ParseDate(std::string_view text, CalendarDate& out);
    static std::string FormatDate(const CalendarDate& date);
    // "YYYY-MM-DD HH:MM:SS"; the reader takes the date alone too.
    static std::string FormatDateTime(const CalendarDateTime& t);
    static bool ParseDateTime(std::string_view text, CalendarDateTime& out);

    // No clock, nothing pinned (tests).
    static void Reset();
};
