#pragma once
// How a trigger becomes a cron entry. Cron carries out the time of day and
// the days; the begin date, the single year of a one-time trigger and the
// logon check are left to the runner, which sees the whole work item.

#include "platform/scheduler/comtypes.h"
#include "platform/scheduler/tasktrigger.h"

#include <string>

// The schedule fields of the trigger's cron entry ("30 6 * * 0,1",
// "@reboot"), or a failure for a trigger that is malformed (E_INVALIDARG) or
// that cron cannot carry out (E_NOTIMPL).
HRESULT CronSchedule(const TASK_TRIGGER& trigger, std::string* schedule);

// The whole crontab line: schedule, runner and work-item file quoted for the
// shell cron hands the line to, "%" and "\" escaped, output discarded (cron
// would mail it), so that every byte of both paths reaches the runner as it
// is. Fails when the line would exceed what cron reads.
HRESULT CronLine(const std::string& schedule,
                 const std::string& runner,
                 const std::string& workItemFile,
                 std::string* line);

// Whether line is the entry that CronLine makes for workItemFile, whatever
// its schedule and runner.
bool IsCronLineOf(const std::string& line, const std::string& workItemFile);
