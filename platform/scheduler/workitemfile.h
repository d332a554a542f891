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

// Written owner-only through a temporary file of its own in the same folder,
// renamed over the item, so that neither cron nor a killed writer ever leaves
// half a work item. 0, or the errno of the failing step.
int WriteWorkItemFile(const std::string& path, const WorkItemRecord& record, uid_t owner);

// false when the file cannot be read or a line is not one of ours.
bool ReadWorkItemFile(const std::string& path, WorkItemRecord* record);

// The file's bytes for a record, and the record of a file's bytes (false as
// ReadWorkItemFile gives it).
std::string WorkItemText(const WorkItemRecord& record);
bool ParseWorkItemText(const std::string& text, WorkItemRecord* record);

// The runner's rewrite of its item, whole as WriteWorkItemFile writes it.
int UpdateWorkItemFile(const std::string& path, const WorkItemRecord& record);

// The account of a work item whose file may be damaged: the first whole
// "Account=" line. false when there is none.
bool ReadWorkItemAccount(const std::string& path, std::string* account);

// Creates every missing folder of path; each one readable by all, so that
// an account's cron job can reach its own work item. 0 or an errno.
int MakeFolders(const std::string& path);
