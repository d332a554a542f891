/*
 * Builds the test side of the scheduler. PrivateScheduler points a SchedulerConfig at a temporary
 * directory's tasks folder, spool, runner script and pid file. Open installs that config
 * process-wide before creating the scheduler through COM, and the destructor restores the
 * defaults. The trigger builders give every test the same begin date. SaveItem and Describe drive
 * the item interfaces in the order a client would: account, application, working directory,
 * comment, optional trigger, then IPersistFile::Save. EnumeratedNames drains an enumerator one
 * name at a time.
 */
#include "schedfixture.h"

#include "platform/scheduler/widetext.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// callerUid 0 makes the fixture act as root until a test changes it. The tasks folder is not made
// here; a save must create it. The runner file must exist and be executable, since saves with a
// missing runner fail.
PrivateScheduler::PrivateScheduler() : root(rootDir.Path()) {
    config = DefaultSchedulerConfig();
    config.folder = root + "/tasks";
    config.spoolDir = root + "/spool";
    config.runnerProgram = root + "/taskrun";
    config.cronPidFile = root + "/crond.pid";
    config.callerUid = 0;
    mkdir(config.spoolDir.c_str(), 0700);
    WriteWholeFile(config.runnerProgram, "#!/bin/sh\n", 0755);
}

PrivateScheduler::~PrivateScheduler() {
    // Restores the process-wide config, so tests that open a scheduler without this fixture get
    // the defaults back.
    SetSchedulerConfig(DefaultSchedulerConfig());
}

ITaskScheduler* PrivateScheduler::Open() {
    // The config is applied on each Open, so a test may change fields such as callerUid and open
    // again; the returned object keeps its reference for the caller.
    SetSchedulerConfig(config);
    CoInitialize(nullptr);
    ITaskScheduler* scheduler = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_CTaskScheduler,
                                  nullptr,
                                  CLSCTX_INPROC_SERVER,
                                  IID_ITaskScheduler,
                                  reinterpret_cast<void**>(&scheduler));
    CoUninitialize();
    return SUCCEEDED(hr) ? scheduler : nullptr;
}

// Zero-initialised, so flags, repetition and the type union start at 0, which CronSchedule
// requires; cbTriggerSize must equal the struct's size.
TASK_TRIGGER BaseTrigger(TASK_TRIGGER_TYPE type, WORD hour, WORD minute) {
    TASK_TRIGGER t{};
    t.cbTriggerSize = sizeof t;
    t.wBeginYear = 2026;
    t.wBeginMonth = 12;
    t.wBeginDay = 16;
    t.wStartHour = hour;
    t.wStartMinute = minute;
    t.TriggerType = type;
    return t;
}

TASK_TRIGGER WeeklyTrigger(WORD days, WORD hour, WORD minute) {
    TASK_TRIGGER t = BaseTrigger(TASK_TIME_TRIGGER_WEEKLY, hour, minute);
    t.Type.Weekly.WeeksInterval = 1;
    t.Type.Weekly.rgfDaysOfTheWeek = days;
    return t;
}

namespace {

HRESULT Describe(ITask* task, const ItemSpec& spec) {
    // A null account skips SetAccountInformation entirely, which is different from passing an
    // empty name.
    HRESULT hr = spec.account ? task->SetAccountInformation(spec.account, nullptr) : S_OK;
    if (SUCCEEDED(hr))
        hr = task->SetApplicationName(spec.application.c_str());
    if (SUCCEEDED(hr))
        hr = task->SetWorkingDirectory(spec.workingDirectory.c_str());
    if (SUCCEEDED(hr))
        hr = task->SetComment(u"a test item");
    if (SUCCEEDED(hr) && spec.withTrigger) {
        ITaskTrigger* trigger = nullptr;
        WORD index = 0;
        // The trigger is released whether SetTrigger succeeds or not; its index is not used.
        hr = task->CreateTrigger(&index, &trigger);
        if (SUCCEEDED(hr)) {
            hr = trigger->SetTrigger(&spec.trigger);
            trigger->Release();
        }
    }
    return hr;
}

} // namespace

HRESULT SaveItem(ITaskScheduler* scheduler, const char16_t* name, const ItemSpec& spec) {
    ITask* task = nullptr;
    HRESULT hr =
        scheduler->NewWorkItem(name, CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(&task));
    if (FAILED(hr))
        return hr;
    hr = Describe(task, spec);
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(hr))
        hr = task->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(hr)) {
        // A null file name saves the item to its own file in the tasks folder.
        hr = persist->Save(nullptr, FALSE);
        persist->Release();
    }
    task->Release();
    return hr;
}

std::string EnumeratedNames(ITaskScheduler* scheduler) {
    IEnumWorkItems* names = nullptr;
    if (FAILED(scheduler->Enum(&names)))
        return "(no enumerator)";
    std::string joined;
    LPWSTR* batch = nullptr;
    ULONG fetched = 0;
    // Each S_OK step yields one name; both the string and the one-slot array are freed with
    // CoTaskMemFree.
    while (names->Next(1, &batch, &fetched) == S_OK && fetched == 1) {
        joined += (joined.empty() ? "" : " ") + Utf16ToUtf8(batch[0]);
        CoTaskMemFree(batch[0]);
        CoTaskMemFree(batch);
    }
    names->Release();
    return joined;
}
