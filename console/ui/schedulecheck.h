#pragma once
// What stands in the way of saving the schedule, found before the working
// work item is touched, so that a schedule that cannot be saved leaves the
// old one running. Each problem names the field or the file it concerns.

#include "console/ui/scheduletrigger.h"

#include <string>
#include <vector>

enum class ScheduleField {
    None,
    MonthDay,
    DailyDays,
    WeekDay,
    StartDate,
    ProgramDirectory,
    LocalSystem,
    Account,
    AccountReach,
    SaveNeeds,
};

struct ScheduleProblem {
    ScheduleField field = ScheduleField::None;
    std::string detail; // the dialog's detail; empty for the two account texts
};

// The message with each "%s" replaced by the next value.
std::string Filled(const std::string& text, const std::vector<std::string>& values);

// The trigger of the page's type: its days and dates. monthDayText is what
// the day-of-the-month field shows.
ScheduleProblem CheckScheduleTrigger(int type,
                                     const StoredSchedule& schedule,
                                     const TASK_TRIGGER& trigger,
                                     const std::string& monthDayText);

// The program directory must reach the scheduler byte for byte.
ScheduleProblem CheckProgramDirectory(const std::string& directory, const std::string& command);

// What the save itself needs (an interpreter for the batch file, the runner
// cron starts, a folder of work items that can be written; for a job of
// root's, programs that only root could have put there), in the words of
// the scheduler. user as for CheckScheduleAccount.
ScheduleProblem CheckScheduleSave(const std::string& command, const std::string& user);

// The account the job runs as (user empty: Local System). When root saves
// for another account, that account is given the job files of directory and
// must reach everything the job uses (ApplySchedule shares them as
// scheduled again once it is done).
ScheduleProblem
CheckScheduleAccount(const std::string& user, const std::string& directory, bool logonTrigger);
