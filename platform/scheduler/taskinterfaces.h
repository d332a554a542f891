#pragma once
// The scheduler's interfaces, with only the methods the console calls.

#include "platform/scheduler/comtypes.h"
#include "platform/scheduler/tasktrigger.h"

struct ITaskTrigger : IUnknown {
    virtual HRESULT SetTrigger(const TASK_TRIGGER* trigger) = 0;
};

struct IScheduledWorkItem : IUnknown {
    // An empty account is the Local System account (root); the password is
    // not kept, since cron needs none.
    virtual HRESULT SetAccountInformation(LPCWSTR account, LPCWSTR password) = 0;
    virtual HRESULT SetComment(LPCWSTR comment) = 0;
    virtual HRESULT CreateTrigger(WORD* newIndex, ITaskTrigger** trigger) = 0;
};

struct ITask : IScheduledWorkItem {
    virtual HRESULT SetApplicationName(LPCWSTR application) = 0;
    virtual HRESULT SetWorkingDirectory(LPCWSTR directory) = 0;
    virtual HRESULT SetParameters(LPCWSTR parameters) = 0;
};

struct IPersistFile : IUnknown {
    // fileName null stores the work item where the scheduler keeps it.
    virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
};

struct IEnumWorkItems : IUnknown {
    // Up to count names ("<name>.job"), each and the array allocated with
    // CoTaskMemAlloc for the caller to free; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, LPWSTR** names, ULONG* fetched) = 0;
};

struct ITaskScheduler : IUnknown {
    virtual HRESULT Enum(IEnumWorkItems** enumerator) = 0;
    virtual HRESULT NewWorkItem(LPCWSTR name, REFCLSID clsid, REFIID iid, IUnknown** item) = 0;
    virtual HRESULT Delete(LPCWSTR name) = 0;
};
