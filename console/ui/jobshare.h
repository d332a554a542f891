#pragma once
// The job files ("agent.bat", "scriptdata", "handledprods.txt") as the
// account of the scheduled job needs them. Root keeps them; a job that root
// schedules for another account may read them through that account's group,
// and no one but root may write them, so the job runs what root wrote and
// its account can change nothing that root runs. Only root shares them.

#include <string>

// Shares the job files of dir with user's group; an empty user gives them
// back to root alone.
void ShareJobFiles(const std::string& dir, const std::string& user);

// Shares them with the account the work item file names: root's own item,
// or none, gives them back to root alone.
void ShareJobFilesAsScheduled(const std::string& dir, const std::string& workItemFile);
