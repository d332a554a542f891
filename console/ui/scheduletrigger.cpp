/*
 * Turns a stored schedule into one task-scheduler trigger. BuildScheduleTrigger zeroes the
 * structure and copies the begin date, then picks the trigger kind from the page's type number.
 * The helpers set the start time and the weekly day mask. Daily schedules are built as weekly
 * triggers that repeat every week on the ticked days, and WeekDayBit maps Monday-first day numbers
 * to the scheduler's day flags.
 */
#include "console/ui/scheduletrigger.h"

#include <cstring>

namespace {

enum ScheduleType { Once = 0, Startup = 1, Logon = 2, Daily = 3, Weekly = 4, Monthly = 5 };

// Reads exactly seven flags, index 0 Monday to 6 Sunday. For example {1,0,1,0,0,0,0} gives
// TASK_MONDAY | TASK_WEDNESDAY, and all zeros give 0, a trigger with no day.
WORD DailyDays(const int* flags) {
    WORD days = 0;
    for (int i = 0; i < 7; ++i)
        if (flags[i] != 0)
            days |= WeekDayBit(i);
    return days;
}

void SetStartTime(TASK_TRIGGER& trigger, const StoredSchedule& s) {
    trigger.wStartHour = static_cast<WORD>(s.hour);
    trigger.wStartMinute = static_cast<WORD>(s.minute);
}

void SetWeekly(TASK_TRIGGER& trigger, WORD days) {
    trigger.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
    // An interval of one makes the day mask repeat every week.
    trigger.Type.Weekly.WeeksInterval = 1;
    trigger.Type.Weekly.rgfDaysOfTheWeek = days;
}

} // namespace

WORD WeekDayBit(int day) {
    static const WORD bits[7] = {TASK_MONDAY,
                                 TASK_TUESDAY,
                                 TASK_WEDNESDAY,
                                 TASK_THURSDAY,
                                 TASK_FRIDAY,
                                 TASK_SATURDAY,
                                 TASK_SUNDAY};
    return day >= 0 && day < 7 ? bits[day] : 0;
}

TASK_TRIGGER BuildScheduleTrigger(int type, const StoredSchedule& s) {
    TASK_TRIGGER trigger;
    // Zeroing leaves every field not set below at 0, so Startup, Logon and unknown types carry
    // only the size and the begin date.
    std::memset(&trigger, 0, sizeof trigger);
    trigger.cbTriggerSize = sizeof(TASK_TRIGGER);
    trigger.wBeginYear = static_cast<WORD>(s.year);
    trigger.wBeginMonth = static_cast<WORD>(s.month);
    trigger.wBeginDay = static_cast<WORD>(s.day);
    switch (type) {
    case Once:
        trigger.TriggerType = TASK_TIME_TRIGGER_ONCE;
        SetStartTime(trigger, s);
        break;
    case Startup:
        trigger.TriggerType = TASK_EVENT_TRIGGER_AT_SYSTEMSTART;
        break;
    case Logon:
        trigger.TriggerType = TASK_EVENT_TRIGGER_AT_LOGON;
        break;
    case Daily:
        SetWeekly(trigger, DailyDays(s.dayFlags));
        SetStartTime(trigger, s);
        break;
    case Weekly:
        SetWeekly(trigger, WeekDayBit(s.weekDay));
        SetStartTime(trigger, s);
        break;
    case Monthly:
        trigger.TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE;
        // Day 15 sets bit 14 (0x4000); a day outside 1 to 31 leaves rgfDays at 0.
        if (s.monthDay >= 1 && s.monthDay <= 31)
            trigger.Type.MonthlyDate.rgfDays = DWORD(1) << (s.monthDay - 1);
        trigger.Type.MonthlyDate.rgfMonths = TASK_ALL_MONTHS;
        SetStartTime(trigger, s);
        break;
    default:
        break;
    }
    return trigger;
}
