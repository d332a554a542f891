/*
 * Declares the trigger record that SetTrigger copies, whose size must be exactly 48 bytes, with
 * days and months held as bit masks.
 */
#pragma once
// The scheduler's 48-byte trigger record, filled by the caller and copied in
// by ITaskTrigger::SetTrigger. Field names and values are the platform's.

#include "platform/win/wintypes.h"

enum TASK_TRIGGER_TYPE : int32_t {
    TASK_TIME_TRIGGER_ONCE = 0,
    TASK_TIME_TRIGGER_DAILY = 1,
    TASK_TIME_TRIGGER_WEEKLY = 2,
    TASK_TIME_TRIGGER_MONTHLYDATE = 3,
    TASK_TIME_TRIGGER_MONTHLYDOW = 4,
    TASK_EVENT_TRIGGER_ON_IDLE = 5,
    TASK_EVENT_TRIGGER_AT_SYSTEMSTART = 6,
    TASK_EVENT_TRIGGER_AT_LOGON = 7,
};

// The days combine as a mask: Monday and Friday together are 0x22.
constexpr WORD TASK_SUNDAY = 0x01;
constexpr WORD TASK_MONDAY = 0x02;
constexpr WORD TASK_TUESDAY = 0x04;
constexpr WORD TASK_WEDNESDAY = 0x08;
constexpr WORD TASK_THURSDAY = 0x10;
constexpr WORD TASK_FRIDAY = 0x20;
constexpr WORD TASK_SATURDAY = 0x40;
constexpr WORD TASK_ALL_MONTHS = 0x0FFF; // January is bit 0

struct WEEKLY {
    WORD WeeksInterval;
    WORD rgfDaysOfTheWeek;
};

struct MONTHLYDATE {
    DWORD rgfDays; // day 1 is bit 0
    WORD rgfMonths;
};

union TRIGGER_TYPE_UNION {
    WEEKLY Weekly;
    MONTHLYDATE MonthlyDate;
};

struct TASK_TRIGGER {
    WORD cbTriggerSize;
    WORD Reserved1;
    WORD wBeginYear;
    WORD wBeginMonth;
    WORD wBeginDay;
    WORD wEndYear;
    WORD wEndMonth;
    WORD wEndDay;
    WORD wStartHour;
    WORD wStartMinute;
    DWORD MinutesDuration;
    DWORD MinutesInterval;
    DWORD rgFlags;
    TASK_TRIGGER_TYPE TriggerType;
    TRIGGER_TYPE_UNION Type;
    WORD Reserved2;
    WORD wRandomMinutesInterval;
};
using PTASK_TRIGGER = TASK_TRIGGER*;

// The layout adds up as ten WORDs (20 bytes), three DWORDs (32), the 4-byte type (36), the union
// padded from 6 to 8 bytes (44) and two WORDs (48).
static_assert(sizeof(TASK_TRIGGER) == 48, "the trigger record is 48 bytes");
