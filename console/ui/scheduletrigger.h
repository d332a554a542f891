#pragma once
// The trigger of the scheduled work item, built from the stored schedule.

#include "console/settings/storedschedule.h"
#include "platform/scheduler/tasktrigger.h"

// The trigger for the page's schedule type (-1 when no type is selected):
// the begin date always, the start time for the timed types, and one weekly
// or monthly day set by the type. A day outside its range selects no day.
TASK_TRIGGER BuildScheduleTrigger(int type, const StoredSchedule& schedule);

// The scheduler's day bit for a day counted from 0 Monday to 6 Sunday; 0 for
// any other value.
WORD WeekDayBit(int mondayFirstDay);
