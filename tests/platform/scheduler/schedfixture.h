#pragma once
// A private scheduler for tests: its own folder of work items, its own
// crontab spool, and a runner that exists; never the machine's crontabs.

#include "platform/scheduler/com.h"
#include "platform/scheduler/schedconfig.h"
#include "platform/scheduler/taskinterfaces.h"

#include "files.h"
#include "tempdir.h"
#include "throwaway.h"

#include <string>

class PrivateScheduler {
  public:
    PrivateScheduler();
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    TempDir rootDir{"kv-sched-"}; // holds root and goes with it
    std::string root;
    SchedulerConfig config;
    std::string Folder() const { return config.folder; }
    std::string SpoolFile(const std::string& user) const { return config.spoolDir + "/" + user; }
    std::string JobFile(const std::string& name) const { return Folder() + "/" + name + ".job"; }

    // Applies config and opens a scheduler object (released by the caller).
    ITaskScheduler* Open();
};

// The settings of one work item to build through the interfaces.
struct ItemSpec {
    std::u16string application = u"/opt/korvane/agent.bat";
    std::u16string workingDirectory = u"/opt/korvane";
    const char16_t* account = u""; // null: no account information
    bool withTrigger = true;
    TASK_TRIGGER trigger{};
};

// A trigger of type beginning on 16 December 2026 at the time given.
TASK_TRIGGER BaseTrigger(TASK_TRIGGER_TYPE type, WORD hour, WORD minute);
TASK_TRIGGER WeeklyTrigger(WORD days, WORD hour, WORD minute);

// Builds and saves the item: the result of the first failing call, else the save's.
HRESULT SaveItem(ITaskScheduler* scheduler, const char16_t* name, const ItemSpec& spec);

// The names an enumerator of the scheduler gives, joined by blanks.
std::string EnumeratedNames(ITaskScheduler* scheduler);
