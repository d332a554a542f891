#pragma once
// The console's access to the Task Scheduler: make sure it runs, open and
// close the connection, delete a work item by name, create a work item with
// one trigger. No policy here: ApplySchedule decides what to create.
// Every result other than 0 counts as a failure for the callers.

#include "platform/scheduler/taskinterfaces.h"

#include <cstddef>

// Open from a successful SchedulerInit to its SchedulerRelease; null otherwise.
extern ITaskScheduler* TaskScheduler;

// The comment every created work item carries.
extern const char16_t* const WorkItemComment;

// The longest command a work item takes, in UTF-16 units.
constexpr size_t MaxWorkItemCommand = 255;

// 0 when the scheduler runs or its start was issued; the platform's error code
// of the call that failed; -1 when it is not running and the user may not
// start it.
int StartSchedulerService();

// The same for the platform family given by its version record's platform id
// (1 for the Windows 95 family, any other for the NT family).
int StartSchedulerServiceFor(DWORD platformId);

HRESULT SchedulerInit();
void SchedulerRelease();

// name without ".job".
HRESULT DeleteWorkItem(LPCWSTR name);

// 0 once the work item is saved; otherwise the first failing step's result,
// with nothing saved. setAccount zero sets no account, whatever user and
// password hold; an empty user with no password is the Local System account.
HRESULT CreateWorkItem(LPCWSTR name,
                       const TASK_TRIGGER& trigger,
                       LPCWSTR command,
                       LPCWSTR workdir,
                       unsigned char setAccount,
                       LPCWSTR user,
                       LPCWSTR password);
