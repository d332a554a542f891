#pragma once
// One account's crontab, edited so that every line not ours stays exactly as
// it was. Each work item owns two lines: a marker naming its file, then its
// entry.

#include "platform/scheduler/comtypes.h"
#include "platform/scheduler/schedconfig.h"

#include <string>

// The crontab text without the markers of workItemFile and the entry after
// each; a line after a marker that is not that entry stays.
std::string CrontabWithout(const std::string& crontab, const std::string& workItemFile);

// The crontab text with the entry of workItemFile replaced by line (removed
// when line is empty).
std::string
CrontabWith(const std::string& crontab, const std::string& workItemFile, const std::string& line);

// Installs or removes (line empty) the entry of workItemFile in the crontab
// of user: through the crontab program, or in the configured private spool.
// Edits of one account by this layer, root's for the account included, take
// turns on one lock in the account's own tasks folder; each install is read
// back and redone a few times when another writer got in between. S_OK only
// once the crontab holds the edit.
HRESULT SetCronEntry(const SchedulerConfig& config,
                     const std::string& user,
                     const std::string& workItemFile,
                     const std::string& line);
