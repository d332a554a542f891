#pragma once
// The file "<name>.job" that holds one work item: what to run, where, for
// whom, and its trigger. No password is kept. Lines "Key=value", each ended
// by carriage return and line feed.

#include "platform/scheduler/tasktrigger.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

struct WorkItemRecord {
    std::string application;
    std::string workingDirectory;
    std::string parameters;
    std::string comment;
    // The user whose crontab runs the item; root for the Local System account.
    std::string account;
    // The command interpreter for a ".bat" application, empty for others.
    std::string interpreter;
    bool hasTrigger = false;
    TASK_TRIGGER trigger{};
    // Logon triggers: the time of the newest logon already acted on.
    int64_t logonSeen = 0;
};

// Written owner-only through a temporary file in the same folder, so that
// cron never sees half a work item. 0, or the errno of the failing step.
int WriteWorkItemFile(const std::string& path, const WorkItemRecord& record, uid_t owner);

// false when the file cannot be read or a line is not one of ours.
bool ReadWorkItemFile(const std::string& path, WorkItemRecord* record);

// Rewrites the file in place (the runner may not create files beside it).
int UpdateWorkItemFile(const std::string& path, const WorkItemRecord& record);
