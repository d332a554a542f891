#pragma once
// Where the scheduler keeps its work items and how it reaches cron. The
// defaults serve the installed system; tests point every path at private
// places so that no machine crontab is touched.

#include "platform/scheduler/spawn.h"

#include <string>
#include <sys/types.h>

struct SchedulerConfig {
    // The folder of the "<name>.job" files.
    std::string folder;
    // Empty: crontabs are read and installed through crontabProgram. Set: each
    // account's crontab is the file "<spoolDir>/<account>", written directly.
    std::string spoolDir;
    std::string crontabProgram = "/usr/bin/crontab";
    // The program cron runs for a work item, with the work item's file.
    std::string runnerProgram;
    std::string cronDaemon = "/usr/sbin/cron";
    std::string cronPidFile = "/run/crond.pid";
    // How long crontab(1) and the daemon's start may take before they count
    // as failed.
    std::chrono::milliseconds programTimeLimit = kProgramTimeLimit;
    // The user id that the account checks treat as the caller's.
    uid_t callerUid = 0;
};

// The installed defaults: the folder "/var/lib/korvane/tasks" for root, else
// "$HOME/.korvane/tasks"; the runner "taskrun" beside the running program.
SchedulerConfig DefaultSchedulerConfig();

// The configuration that scheduler objects created from now on use.
const SchedulerConfig& CurrentSchedulerConfig();
void SetSchedulerConfig(const SchedulerConfig& config);
