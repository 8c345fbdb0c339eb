/*
 * Tells the current date and does the arithmetic and text conversion for dates. Now reads two
 * pieces of global state, the pinned date first and then the installed clock. Arithmetic goes
 * through a single day count, which DayNumber and FromDayNumber convert to and from. The parsers
 * fill a local value first, so a failed parse leaves the caller's value alone.
 */
#include "engine/core/Calendar.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace {
Calendar::Clock g_clock = nullptr;
std::optional<CalendarDate> g_pinned;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A run of exactly `n` decimal digits at `pos`.
bool Digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
    if (pos + n > s.size()) return false;
    // Checked by hand because from_chars would also take a minus sign, as in "-123".
    for (std::size_t i = pos; i < pos + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return std::from_chars(s.data() + pos, s.data() + pos + n, out).ec == std::errc();
}
}  // namespace

void Calendar::SetPlatformClock(Clock clock) { g_clock = clock; }
void Calendar::PinDate(const CalendarDate& date) { g_pinned = date; }
void Calendar::UnpinDate() { g_pinned.reset(); }
bool Calendar::IsPinned() { return g_pinned.has_value(); }

void Calendar::Reset() {
    g_clock = nullptr;
    g_pinned.reset();
}

CalendarDateTime Calendar::Now() {
    if (g_pinned) return CalendarDateTime{*g_pinned};
    if (g_clock) {
        CalendarDateTime t = g_clock();
        // A clock that reports an impossible date is ignored, and the fixed default is returned.
        if (IsValid(t.date)) return t;
    }
    return CalendarDateTime{};
}

int Calendar::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero for a bad month, so the day range in IsValid fails without a month test of its own.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool Calendar::IsValid(const CalendarDate& d) {
    return d.year >= 1 && d.year <= 9999 && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month);
}

// Days from the civil calendar and back, counted from a year that starts in March so the leap
// day falls at the end of the counted year.
int64_t Calendar::DayNumber(const CalendarDate& d) {
    const int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // lands in era -1 with yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (d.month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before month mp, March being 0: 31 for April, 61
    // for May. 1970-01-01 counts as year 1969 with doy 306, which makes doe 135080 and the result
    // 0.
    const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate Calendar::FromDayNumber(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing, so the last day of an era stays in year 399.
    // 2000-02-29 is day 11016: doe 146096, yoe 399, doy 365, mp 11, hence day 29 of month 2.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

CalendarDate Calendar::AddDays(const CalendarDate& date, int64_t days) { return FromDayNumber(DayNumber(date) + days); }

bool Calendar::ParseDate(std::string_view s, CalendarDate& out) {
    CalendarDate d;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    if (!Digits(s, 0, 4, d.year) || !Digits(s, 5, 2, d.month) || !Digits(s, 8, 2, d.day)) return false;
    if (!IsValid(d)) return false;
    out = d;
    return true;
}

std::string Calendar::FormatDate(const CalendarDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::string Calendar::FormatDateTime(const CalendarDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.date.year, t.date.month, t.date.day, t.hour,
                  t.minute, t.second);
    return buf;
}

bool Calendar::ParseDateTime(std::string_view s, CalendarDateTime& out) {
    CalendarDateTime t;
    if (!ParseDate(s.substr(0, 10), t.date)) return false;
    // A date alone keeps the default time of noon.
    if (s.size() == 10) {
        out = t;
        return true;
    }
    if (s.size() != 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':') return false;
    if (!Digits(s, 11, 2, t.hour) || !Digits(s, 14, 2, t.minute) || !Digits(s, 17, 2, t.second)) return false;
    // Second 60 is let through, as a leap second is written that way.
    if (t.hour > 23 || t.minute > 59 || t.second > 60) return false;
    out = t;
    return true;
}
