#pragma once
// The trigger of the scheduled work item, built from the stored schedule.

#include "platform/scheduler/tasktrigger.h"

#include <string>

// The schedule as the settings store gives it back.
struct StoredSchedule {
    unsigned char enabled = 0;
    int type = 0;
    int hour = 0;
    int minute = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    int dayFlags[7] = {}; // Monday first
    int weekDay = 0;      // 0 Monday to 6 Sunday
    int monthDay = 0;
    std::string user;
    std::string password;
};

// The trigger for the page's schedule type (-1 when no type is selected):
// the begin date always, the start time for the timed types, and one weekly
// or monthly day set by the type. A day outside its range selects no day.
TASK_TRIGGER BuildScheduleTrigger(int type, const StoredSchedule& schedule);

// The scheduler's day bit for a day counted from 0 Monday to 6 Sunday; 0 for
// any other value.
WORD WeekDayBit(int mondayFirstDay);
