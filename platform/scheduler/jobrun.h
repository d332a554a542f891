#pragma once
// What the runner does when cron starts it for a work item: the checks cron
// cannot make (begin date, the single year of a one-time trigger, a new
// logon of the account), then the work item's program in its working
// directory, a batch file through the interpreter saved with it.

#include "platform/scheduler/workitemfile.h"

#include <ctime>
#include <string>
#include <vector>

enum class RunVerdict { Run, BeforeBeginDate, OtherYear, NoNewLogon, NoTrigger };

// now is local time; newestLogon the newest logon time of the account.
RunVerdict DecideRun(const WorkItemRecord& item, const std::tm& now, int64_t newestLogon);

// The newest logon of user recorded in the login records file, 0 for none.
int64_t NewestLogon(const std::string& loginRecords, const std::string& user);

// The program and arguments that run the work item.
std::vector<std::string> WorkItemCommand(const WorkItemRecord& item);

// Runs the work item of file when it is due, replacing this process; returns
// 0 when it is not due, 1 when it cannot be run.
int RunWorkItemFile(const std::string& file, const std::string& loginRecords);
