#pragma once
// One account's crontab, edited so that every line not ours stays exactly as
// it was. Each work item owns two lines: a marker naming its file, then its
// entry.

#include "platform/scheduler/comtypes.h"
#include "platform/scheduler/schedconfig.h"

#include <string>

// The crontab text without the marker and entry of workItemFile.
std::string CrontabWithout(const std::string& crontab, const std::string& workItemFile);

// The crontab text with the entry of workItemFile replaced by line (removed
// when line is empty).
std::string
CrontabWith(const std::string& crontab, const std::string& workItemFile, const std::string& line);

// Installs or removes (line empty) the entry of workItemFile in the crontab
// of user: through the crontab program, or in the configured private spool.
HRESULT SetCronEntry(const SchedulerConfig& config,
                     const std::string& user,
                     const std::string& workItemFile,
                     const std::string& line);
