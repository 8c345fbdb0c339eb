/*
 * Checks date arithmetic, strict parsing and the choice of the current date. Calendar keeps its
 * clock and pinned date in static state shared by all callers, so the fixture resets it after each
 * test. Dates are compared as values and printed through the formatter when a case fails.
 */
#include "engine/core/Calendar.h"

#include <gtest/gtest.h>

namespace {
CalendarDate D(int y, int m, int d) { return {y, m, d}; }
CalendarDateTime FixedClock() { return {{2031, 7, 9}, 23, 59, 58}; }

class CalendarTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so neither a clock nor a pin leaks into the next
    // one.
    void TearDown() override { Calendar::Reset(); }
};

TEST_F(CalendarTest, AddingDaysCrossesMonthsYearsAndLeapDays) {
    struct Case {
        CalendarDate from;
        int64_t days;
        CalendarDate to;
    };
    // 2000 is a leap year because 400 divides it, while 1900 is not. 365 days from 1 January reach
    // the next new year in 2025 but only 31 December in 2024, which has 366.
    const Case cases[] = {
        {D(2025, 1, 31), 1, D(2025, 2, 1)},  {D(2025, 2, 28), 1, D(2025, 3, 1)},
        {D(2024, 2, 28), 1, D(2024, 2, 29)}, {D(2024, 2, 29), 1, D(2024, 3, 1)},
        {D(2000, 2, 28), 1, D(2000, 2, 29)}, {D(1900, 2, 28), 1, D(1900, 3, 1)},
        {D(2025, 12, 31), 1, D(2026, 1, 1)}, {D(2026, 1, 1), -1, D(2025, 12, 31)},
        {D(2025, 1, 1), 365, D(2026, 1, 1)}, {D(2024, 1, 1), 365, D(2024, 12, 31)},
        {D(1970, 1, 1), 0, D(1970, 1, 1)},   {D(2025, 2, 3), -3, D(2025, 1, 31)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Calendar::AddDays(c.from, c.days), c.to)
            << Calendar::FormatDate(c.from) << " + " << c.days << " gave "
            << Calendar::FormatDate(Calendar::AddDays(c.from, c.days));
        // Day numbers must agree with AddDays, including across a negative step.
        EXPECT_EQ(Calendar::DayNumber(c.to) - Calendar::DayNumber(c.from), c.days);
    }
    EXPECT_EQ(Calendar::DayNumber(D(1970, 1, 1)), 0);
}

TEST_F(CalendarTest, ReadsOnlyRealDatesInTheExactForm) {
    CalendarDate d;
    ASSERT_TRUE(Calendar::ParseDate("2024-02-29", d));
    EXPECT_EQ(d, D(2024, 2, 29));
    // Besides impossible dates, this rejects loose forms such as missing zeros, trailing text and
    // the sign in "+1", which a plain number parser would accept.
    for (const char* bad : {"2025-02-29", "2025-13-01", "2025-00-10", "2025-04-31", "25-01-01", "2025-1-01",
                            "2025/01/01", "2025-01-01x", "", "abcd-ef-gh", "2025-01-+1", "0000-01-01"})
        EXPECT_FALSE(Calendar::ParseDate(bad, d)) << bad;
    CalendarDateTime t;
    ASSERT_TRUE(Calendar::ParseDateTime("2025-03-04 05:06:07", t));
    EXPECT_EQ(Calendar::FormatDateTime(t), "2025-03-04 05:06:07");
    // The time may be left out altogether, but a time that is present must be complete.
    ASSERT_TRUE(Calendar::ParseDateTime("2025-03-04", t));
    EXPECT_EQ(t.date, D(2025, 3, 4));
    for (const char* bad : {"2025-03-04 25:00:00", "2025-03-04T05:06:07", "2025-03-04 5:06:07", "3/4/2025 5:06:07 AM"})
        EXPECT_FALSE(Calendar::ParseDateTime(bad, t)) << bad;
}

// Goes through the sources in order of rank: the fixed day, then the platform clock, then the pin.
// The first check needs a calendar with no clock set.
TEST_F(CalendarTest, APinnedDateWinsOverThePlatformClockAndReadsAtNoon) {
    EXPECT_EQ(Calendar::Today(), D(2025, 1, 1)) << "no clock at all: a fixed day";
    Calendar::SetPlatformClock(&FixedClock);
    EXPECT_EQ(Calendar::FormatDateTime(Calendar::Now()), "2031-07-09 23:59:58");
    Calendar::PinDate(D(2025, 1, 31));
    EXPECT_TRUE(Calendar::IsPinned());
    EXPECT_EQ(Calendar::FormatDateTime(Calendar::Now()), "2025-01-31 12:00:00");
    // Unpinning keeps the installed clock, so its date shows again.
    Calendar::UnpinDate();
    EXPECT_EQ(Calendar::Today(), D(2031, 7, 9));
}
}  // namespace
