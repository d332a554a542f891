#pragma once
// What the save of a work item needs besides its own fields: the command
// interpreter that a batch file runs through (named by COMSPEC), the runner
// that cron starts, the crontab program and a folder for the work items that
// can be written. Save checks them first; a caller that asks before it
// changes anything learns whether a save can succeed, and why not. Each
// failure is noted in words (failure.h).

#include "platform/scheduler/comtypes.h"
#include "platform/scheduler/schedconfig.h"

#include <string>

// The interpreter a batch file application runs through, found now as the
// console would find it; empty for any other program.
HRESULT InterpreterFor(const std::string& application, std::string* interpreter);

// S_OK when the needs of a work item of application are met. An item that
// cron runs as root may name only a runner, an interpreter and an
// application that no other account could replace (rootrun.h).
HRESULT
CheckSaveNeeds(const SchedulerConfig& config, const std::string& application, bool runsAsRoot);
