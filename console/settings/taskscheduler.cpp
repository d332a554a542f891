/*
 * Starts the platform's task scheduler and creates or deletes scheduled work items through its COM
 * interface. SchedulerInit sets the shared TaskScheduler pointer that NewTask, DeleteWorkItem and
 * CreateWorkItem use, so it must succeed before them, and SchedulerRelease ends that use.
 * StartSchedulerService chooses by platform id between launching the older family's agent program
 * and starting the "Schedule" service. CreateWorkItem builds a task, describes it, adds one
 * trigger and saves it, stopping at the first failing step and returning its result.
 */
#include "console/settings/taskscheduler.h"

#include "platform/scheduler/com.h"
#include "platform/scheduler/comptr.h"
#include "platform/scheduler/service.h"
#include "platform/win/lasterror.h"
#include "platform/win/machine.h"
#include "platform/win/process.h"
#include "platform/win/programsearch.h"

#include <cstdio>
#include <string>

ITaskScheduler* TaskScheduler = nullptr;

const char16_t* const WorkItemComment = u"Scheduled task created by Korvane";

namespace {

// The older family's scheduler is an agent program with a window of its own.
int StartSchedulerAgent() {
    // A window of that class and title means the agent already runs, so nothing is started.
    if (FindWindowA("SAGEWINDOWCLASS", "SYSTEM AGENT COM WINDOW") != nullptr)
        return 0;
    char path[MAX_PATH];
    char* filePart = nullptr;
    if (SearchPathA(nullptr, "mstask.exe", nullptr, MAX_PATH, path, &filePart) == 0)
        return static_cast<int>(GetLastError());
    STARTUPINFOA startup{};
    startup.cb = 68;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(path,
                        nullptr,
                        nullptr,
                        nullptr,
                        FALSE,
                        CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP,
                        nullptr,
                        nullptr,
                        &startup,
                        &process))
        return static_cast<int>(GetLastError());
    // The new process is not waited for; its handles are closed at once and the agent runs on.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 0;
}

// Opens "Schedule" with the start right if the user has it, else for status
// only; the manager is closed on every road out.
SC_HANDLE OpenScheduleService(bool* mayStart, int* error) {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        *error = static_cast<int>(GetLastError());
        return nullptr;
    }
    SC_HANDLE service = OpenServiceA(manager, "Schedule", SERVICE_START | SERVICE_QUERY_STATUS);
    *mayStart = service != nullptr;
    // Without the start right the service is opened for status only, so a running scheduler can
    // still be reported.
    if (service == nullptr)
        service = OpenServiceA(manager, "Schedule", SERVICE_QUERY_STATUS);
    if (service == nullptr)
        *error = static_cast<int>(GetLastError());
    CloseServiceHandle(manager);
    return service;
}

int StartScheduleService() {
    bool mayStart = false;
    int error = 0;
    SC_HANDLE service = OpenScheduleService(&mayStart, &error);
    if (service == nullptr)
        return error;
    SERVICE_STATUS status{};
    int result = 0;
    // Results: 0 when the service runs or its start was accepted, -1 when it is stopped and the
    // user may not start it, else the platform's last error.
    if (!QueryServiceStatus(service, &status))
        result = static_cast<int>(GetLastError());
    else if (status.dwCurrentState == SERVICE_RUNNING)
        result = 0;
    else if (!mayStart)
        result = -1;
    else if (!StartServiceA(service, 0, nullptr))
        result = static_cast<int>(GetLastError());
    CloseServiceHandle(service);
    return result;
}

// A new work item, asked for its task interface.
HRESULT NewTask(LPCWSTR name, ITask** task) {
    ComPtr<IUnknown> unknown;
    HRESULT hr =
        TaskScheduler->NewWorkItem(name, CLSID_CTask, IID_ITask, unknown.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    // The IUnknown from NewWorkItem is released when unknown leaves scope; the caller owns the
    // ITask put in *task.
    return unknown->QueryInterface(IID_ITask, reinterpret_cast<void**>(task));
}

// The account, the command, its working directory and parameters and the
// comment: everything that is set on the task alone.
HRESULT DescribeTask(ITask* task,
                     LPCWSTR command,
                     LPCWSTR workdir,
                     unsigned char setAccount,
                     LPCWSTR user,
                     LPCWSTR password) {
    HRESULT hr = S_OK;
    // Each step runs only while every step before it succeeded; a zero setAccount skips the
    // account, and the chain starts at the command.
    if (setAccount != 0)
        hr = task->SetAccountInformation(user, password);
    if (SUCCEEDED(hr))
        hr = task->SetApplicationName(command);
    if (SUCCEEDED(hr)) {
        hr = task->SetWorkingDirectory(workdir);
        // A failed working directory is also printed to standard output before the chain stops.
        if (FAILED(hr)) {
            std::printf("Failed calling ITask::SetWorkingDirectory: ");
            std::printf("error = 0x%x\n", static_cast<unsigned>(hr));
        }
    }
    if (SUCCEEDED(hr))
        hr = task->SetParameters(u"");
    if (SUCCEEDED(hr))
        hr = task->SetComment(WorkItemComment);
    return hr;
}

size_t WideLength(LPCWSTR text) {
    // A null command counts as empty, so it passes the length check.
    return text == nullptr ? 0 : std::char_traits<char16_t>::length(text);
}

} // namespace

int StartSchedulerService() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    return StartSchedulerServiceFor(version.dwPlatformId);
}

int StartSchedulerServiceFor(DWORD platformId) {
    // VER_PLATFORM_WIN32_WINDOWS selects the agent program; every other id selects the service.
    return platformId == VER_PLATFORM_WIN32_WINDOWS ? StartSchedulerAgent()
                                                    : StartScheduleService();
}

HRESULT SchedulerInit() {
    HRESULT hr = CoInitialize(nullptr);
    if (FAILED(hr))
        return hr;
    hr = CoCreateInstance(CLSID_CTaskScheduler,
                          nullptr,
                          CLSCTX_INPROC_SERVER,
                          IID_ITaskScheduler,
                          reinterpret_cast<void**>(&TaskScheduler));
    // A failed instance undoes its own CoInitialize before the result is returned.
    if (FAILED(hr))
        CoUninitialize();
    return hr;
}

void SchedulerRelease() {
    if (TaskScheduler != nullptr) {
        TaskScheduler->Release();
        // Cleared so that a second call does not release the interface again.
        TaskScheduler = nullptr;
    }
    CoUninitialize();
}

HRESULT DeleteWorkItem(LPCWSTR name) {
    // Uses the shared pointer that SchedulerInit set.
    return TaskScheduler->Delete(name);
}

HRESULT CreateWorkItem(LPCWSTR name,
                       const TASK_TRIGGER& trigger,
                       LPCWSTR command,
                       LPCWSTR workdir,
                       unsigned char setAccount,
                       LPCWSTR user,
                       LPCWSTR password) {
    // The application name would be cut at its buffer: a cut path runs
    // some other program, so a longer command is refused outright.
    if (WideLength(command) > MaxWorkItemCommand)
        return E_INVALIDARG;
    // Released in the reverse order of these declarations: the trigger, the
    // task, then the interface that saved it.
    ComPtr<IPersistFile> persist;
    ComPtr<ITask> task;
    ComPtr<ITaskTrigger> newTrigger;
    HRESULT hr = NewTask(name, task.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr))
        hr = DescribeTask(task.Get(), command, workdir, setAccount, user, password);
    // index receives the new trigger's position in the task and is not used further.
    WORD index = 0;
    if (SUCCEEDED(hr))
        hr = task->CreateTrigger(&index, newTrigger.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr))
        hr = newTrigger->SetTrigger(&trigger);
    if (SUCCEEDED(hr))
        hr = task->QueryInterface(IID_IPersistFile,
                                  reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = persist->Save(nullptr, FALSE);
    return hr;
}
