/*
 * Checks BuildScheduleTrigger, which turns a stored schedule and a type number into a task
 * trigger. Types 0 to 5 give once, at system start, at logon, weekly on the ticked dayFlags,
 * weekly on the single weekDay, and monthly on monthDay in every month. An unknown type gives a
 * once trigger at 0:00. Every trigger takes its begin date from the stored one and has no end
 * year, duration or flags.
 */
#include "console/ui/scheduletrigger.h"

#include <gtest/gtest.h>

namespace {

// Sets only the time and a fixed begin date; every other field keeps the StoredSchedule defaults.
StoredSchedule At(int hour, int minute) {
    StoredSchedule s;
    s.hour = hour;
    s.minute = minute;
    s.day = 16;
    s.month = 12;
    s.year = 2026;
    return s;
}

TEST(ScheduleTrigger, EveryTypeWithItsTimeAndDays) {
    StoredSchedule s = At(6, 30);
    s.dayFlags[0] = 1; // Monday
    s.dayFlags[6] = 1; // Sunday
    s.weekDay = 6;
    s.monthDay = 31;
    // Index 0 of dayFlags and weekDay is Monday and 6 is Sunday. Monday plus Sunday gives mask
    // 0x03, and weekDay 6 alone gives 0x01.
    struct {
        int type;
        TASK_TRIGGER_TYPE kind;
        WORD hour, minute;
        WORD weekDays;
    } cases[] = {
        {0, TASK_TIME_TRIGGER_ONCE, 6, 30, 0},
        {1, TASK_EVENT_TRIGGER_AT_SYSTEMSTART, 0, 0, 0},
        {2, TASK_EVENT_TRIGGER_AT_LOGON, 0, 0, 0},
        {3, TASK_TIME_TRIGGER_WEEKLY, 6, 30, 0x03},
        {4, TASK_TIME_TRIGGER_WEEKLY, 6, 30, 0x01},
        {-1, TASK_TIME_TRIGGER_ONCE, 0, 0, 0},
    };
    // The event triggers, types 1 and 2, get start time 0:00 even though the stored time is 6:30.
    for (const auto& c : cases) {
        TASK_TRIGGER t = BuildScheduleTrigger(c.type, s);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(t.cbTriggerSize, 48);
        EXPECT_EQ(t.TriggerType, c.kind);
        EXPECT_EQ(t.wStartHour, c.hour);
        EXPECT_EQ(t.wStartMinute, c.minute);
        EXPECT_EQ(t.wBeginYear, 2026);
        EXPECT_EQ(t.wBeginMonth, 12);
        EXPECT_EQ(t.wBeginDay, 16);
        EXPECT_EQ(t.wEndYear, 0);
        EXPECT_EQ(t.MinutesDuration, 0u);
        EXPECT_EQ(t.rgFlags, 0u);
        // Triggers that are not weekly must leave the monthly day bits at zero.
        if (c.kind == TASK_TIME_TRIGGER_WEEKLY) {
            EXPECT_EQ(t.Type.Weekly.WeeksInterval, 1);
            EXPECT_EQ(t.Type.Weekly.rgfDaysOfTheWeek, c.weekDays);
        } else {
            EXPECT_EQ(t.Type.MonthlyDate.rgfDays, 0u);
        }
    }
}

// Day n sets bit n-1, so 15 gives 1<<14 and 31 gives 1<<30. Day 0 and anything above 31 set no
// bit.
TEST(ScheduleTrigger, MonthlyDayBitsAndAllMonths) {
    struct {
        int monthDay;
        DWORD days;
    } cases[] = {{1, 0x1}, {15, 1u << 14}, {31, 1u << 30}, {0, 0}, {32, 0}, {65535, 0}};
    for (const auto& c : cases) {
        StoredSchedule s = At(23, 59);
        s.monthDay = c.monthDay;
        TASK_TRIGGER t = BuildScheduleTrigger(5, s);
        EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_MONTHLYDATE);
        EXPECT_EQ(t.Type.MonthlyDate.rgfDays, c.days) << c.monthDay;
        // The twelve low bits are set, one per month.
        EXPECT_EQ(t.Type.MonthlyDate.rgfMonths, 0x0FFF);
    }
}

TEST(ScheduleTrigger, DailyWithoutDaysAndWeeklyOutOfRange) {
    StoredSchedule s = At(8, 0);
    // Type 3 with no dayFlags ticked gives an empty mask, and so does type 4 with weekDay -1.
    EXPECT_EQ(BuildScheduleTrigger(3, s).Type.Weekly.rgfDaysOfTheWeek, 0);
    s.weekDay = -1;
    EXPECT_EQ(BuildScheduleTrigger(4, s).Type.Weekly.rgfDaysOfTheWeek, 0);
    s.weekDay = 4; // Friday
    EXPECT_EQ(BuildScheduleTrigger(4, s).Type.Weekly.rgfDaysOfTheWeek, TASK_FRIDAY);
}

} // namespace
