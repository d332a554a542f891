/*
 * Checks the date functions against a day count whose zero is 30 December 1899. Dates encode to
 * whole days and decode back, invalid parts raise EConvertError, a time is the fraction of one
 * day, and DayOfWeek numbers the days from Sunday as 1.
 */
#include "platform/vcl/datetime.h"

#include <gtest/gtest.h>

TEST(DateTime, DaysCountFromThirtiethDecember1899) {
    struct Case {
        int y, m, d;
        double value;
    } cases[] = {{1899, 12, 30, 0},
                 {1899, 12, 31, 1},
                 {1900, 1, 1, 2},
                 {1900, 3, 1, 61},
                 {2000, 1, 1, 36526},
                 {2000, 2, 29, 36585},
                 {1899, 12, 29, -1},
                 {9999, 12, 31, 2958465}};
    // Each case is checked both ways: encoding must give the count, and decoding that count must
    // give back the same year, month and day.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
        Word y, m, d;
        DecodeDate(c.value, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateTime, InvalidDatesAndTimesRaise) {
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2023, 2, 31), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(23, 60, 0, 0), EConvertError);
    // 1900 is no leap year here, so 1 March 1900 is day 61: 30 and 31 December, then 31 days of
    // January and 28 of February.
    EXPECT_NO_THROW(EncodeDate(1900, 2, 28));
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
}

TEST(DateTime, TimeIsTheFractionOfTheDay) {
    TDateTime t = EncodeTime(6, 30, 15, 500);
    EXPECT_NEAR(t, (6 * 3600 + 30 * 60 + 15.5) / 86400.0, 1e-12);
    Word h, m, s, ms;
    DecodeTime(EncodeDate(2024, 5, 17) + t, h, m, s, ms);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(m, 30);
    EXPECT_EQ(s, 15);
    EXPECT_EQ(ms, 500);
    // A time alone has a date part of zero, so its date string is the zero day.
    EXPECT_EQ(t.DateString(), "30/12/1899");
}

TEST(DateTime, DayOfWeekCountsFromSunday) {
    EXPECT_EQ(DayOfWeek(0), 7);                       // 30 Dec 1899, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 5, 19)), 1); // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 5, 20)), 2); // a Monday
    // Day -1 is the day before that Saturday, so the count runs below zero without breaking the
    // cycle.
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 29)), 6);
}
