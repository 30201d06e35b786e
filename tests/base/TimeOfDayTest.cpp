/*
 * Tests the time-of-day helpers: AddMinutes and CompareTimeOfDay on millisecond counts, PadZero,
 * the text forms ParseTimeOfDay accepts, and TimeOfDay's text output. Millisecond counts stay
 * unwrapped, past midnight or below zero, and wrap only when made into a TimeOfDay or compared.
 */
#include "base/TimeOfDay.h"
#include "QtPrinters.h"
#include "base/Error.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {
// Unwrapped milliseconds, so 24:30 stays past midnight.
qint64 hm(int h, int m, int s = 0)
{
    // hm(24, 30) is (1440 + 30) * 60 * 1000 = 88,200,000 ms, a day plus half an hour.
    return ((qint64(h) * 60 + m) * 60 + s) * 1000;
}
} // namespace

TEST(AddMinutes, ShiftsPositiveTimesAndMirrorsZeroOrLess)
{
    struct Case
    {
        qint64 t;
        int n;
        qint64 expected;
    };
    // For a time of zero or less the minutes are subtracted instead: 0 with 5 gives -5 min, 0 with
    // -1 gives +1 min, and -10 min with 3 gives -13 min.
    const Case cases[] = {
        {hm(8, 0), 90, hm(9, 30)},
        {hm(8, 0), -1, hm(7, 59)},
        {hm(23, 30), 60, hm(24, 30)}, // unwrapped past midnight
        {0, -1, hm(0, 1)},            // zero shifts the other way
        {0, 5, -hm(0, 5)},
        {-hm(0, 10), 3, -hm(0, 13)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddMinutes(c.t, c.n), c.expected) << c.t << " + " << c.n;
    EXPECT_EQ(TimeOfDay::fromMs(AddMinutes(hm(23, 30), 60)).hhmm(), "00:30");
    // -5 minutes wraps to 23:55, counted back from the end of the day.
    EXPECT_EQ(TimeOfDay::fromMs(-hm(0, 5)).hhmm(), "23:55");
}

TEST(CompareTimeOfDay, ComparesTimesOfDayOnly)
{
    EXPECT_EQ(CompareTimeOfDay(hm(9, 15), hm(9, 15)), TimeOrder::Equal);
    // One millisecond already counts as Later; 24:30 equals 00:30 since only the time within the
    // day is compared.
    EXPECT_EQ(CompareTimeOfDay(hm(9, 15) + 1, hm(9, 15)), TimeOrder::Later);
    EXPECT_EQ(CompareTimeOfDay(hm(9, 14), hm(9, 15)), TimeOrder::Earlier);
    EXPECT_EQ(CompareTimeOfDay(hm(24, 30), hm(0, 30)), TimeOrder::Equal);
    EXPECT_EQ(CompareTimeOfDay(hm(0, 10), hm(23, 30)), TimeOrder::Earlier);
}

TEST(PadZero, PadsToWidth)
{
    EXPECT_EQ(PadZero(7, 2), "07");
    EXPECT_EQ(PadZero(12, 2), "12");
    EXPECT_EQ(PadZero(0, 2), "00");
    EXPECT_EQ(PadZero(5, 3), "005");
}

TEST(ParseTimeOfDay, ReadsTheFormsWindowsAndOperatorsWrite)
{
    struct Case
    {
        const char *text;
        int h, m, s;
    };
    // 12 AM maps to hour 0 and 12 PM stays 12; an hour above 12 with PM is rejected below.
    const Case cases[] = {
        {"07:30:00", 7, 30, 0},    {"7:30:00", 7, 30, 0},     {"07.30.00", 7, 30, 0},
        {"07:30", 7, 30, 0},       {"7:30:00 AM", 7, 30, 0},  {"12:05:00 AM", 0, 5, 0},
        {"12:05:00 PM", 12, 5, 0}, {"1:15:09 PM", 13, 15, 9}, {"23:59", 23, 59, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseTimeOfDay(c.text), TimeOfDay::fromHms(c.h, c.m, c.s)) << c.text;
    for (const char *bad : {"", "99:99", "ab:cd", "07-30", "13:00 PM", "  :  "})
        EXPECT_THROW(ParseTimeOfDay(bad), Error) << bad;
}

TEST(TimeOfDay, TextForms)
{
    EXPECT_EQ(TimeOfDay::fromHms(7, 5).hhmm(), "07:05");
    EXPECT_EQ(TimeOfDay::fromHms(7, 5, 9).longText(), "07:05:09");
    // A default-constructed TimeOfDay reports itself as not set.
    EXPECT_FALSE(TimeOfDay().isSet());
}
