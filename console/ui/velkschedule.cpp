// The Scheduling page and the work item "KorvaneUpdateTask" made from it.

#include "console/settings/consoleglobals.h"
#include "console/settings/programfiles.h"
#include "console/settings/taskscheduler.h"
#include "console/ui/consolepages.h"
#include "console/ui/dlginfo.h"
#include "console/ui/jobshare.h"
#include "console/ui/messages.h"
#include "console/ui/schedulecheck.h"
#include "console/ui/scheduletrigger.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"
#include "platform/scheduler/account.h"
#include "platform/scheduler/com.h"
#include "platform/scheduler/comptr.h"
#include "platform/scheduler/failure.h"
#include "platform/scheduler/schedconfig.h"
#include "platform/scheduler/widetext.h"

#include <cstdio>
#include <unistd.h>

namespace {

// The name without ".job" is what the scheduler's delete and create calls take. The enumeration in
// WorkItemListed lists the item under its file name, and ScheduledItemFile joins that file name to
// the scheduler's folder.
const char16_t* const kWorkItemName = u"KorvaneUpdateTask";
const char16_t* const kWorkItemFile = u"KorvaneUpdateTask.job";

// Only the parent's direct children are switched. Controls nested one level deeper keep their own
// state.
void EnableChildren(TWinControl* parent, bool enabled) {
    for (int i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->SetEnabled(enabled);
}

// Whether the scheduler lists the work item, its name compared exactly.
bool WorkItemListed() {
    ComPtr<IEnumWorkItems> enumerator;
    if (TaskScheduler->Enum(enumerator.ReleaseAndGetAddressOf()) < 0 || !enumerator)
        return false;
    bool found = false;
    // Names are fetched one at a time. The loop stops on a failure, an empty fetch, a match, or
    // any success other than S_OK. The last fetched name is still compared before that stop.
    for (;;) {
        LPWSTR* names = nullptr;
        ULONG fetched = 0;
        HRESULT hr = enumerator->Next(1, &names, &fetched);
        if (hr < 0 || fetched == 0 || !names)
            break;
        found = std::u16string(names[0]) == kWorkItemFile;
        // Each returned name and the array holding it are freed with COM's task allocator, as
        // IEnumWorkItems requires of its caller.
        CoTaskMemFree(names[0]);
        CoTaskMemFree(names);
        if (found || hr != S_OK)
            break;
    }
    return found;
}

} // namespace

void TKVConsole::EnableScheduleControls() {
    // The box must be enabled as well as checked. When ProbeScheduler or LoadSchedule has disabled
    // it, the whole page goes inactive even if it shows a check.
    bool active = CheckBoxEnableSched->Enabled() && CheckBoxEnableSched->Checked();
    // Choosing the account to run as is offered only when platformid is 2, the same test that sets
    // setAccount in ApplyToScheduler.
    RadioGroupStartAs->SetEnabled(active && CurrentOs.platformid == 2);
    RadioGroupSchedType->SetEnabled(active);
    EnableChildren(RadioGroupStartAs, RadioGroupStartAs->Enabled());
    // The user and password fields follow both the group's state and the "Other" button, so
    // local-system runs keep them disabled.
    bool account = RadioGroupStartAs->Enabled() && RadioButtonOther->Checked();
    for (TControl* control : {static_cast<TControl*>(Label2),
                              static_cast<TControl*>(Label3),
                              static_cast<TControl*>(EditUser),
                              static_cast<TControl*>(EditPassword)})
        control->SetEnabled(account);
    // Every box is hidden first and gets the page's active state. Only the box of the selected
    // type is shown again, and an index of -1 shows none.
    for (int i = 0; i < ScheduleBoxCount; ++i) {
        ScheduleBoxes[i]->SetVisible(false);
        ScheduleBoxes[i]->SetEnabled(active);
        EnableChildren(ScheduleBoxes[i], active);
    }
    int type = RadioGroupSchedType->ItemIndex();
    if (type >= 0 && type < ScheduleBoxCount)
        ScheduleBoxes[type]->SetVisible(true);
}

void TKVConsole::CheckBoxEnableSchedClick(TObject*) {
    EnableScheduleControls();
}

// Only visibility changes here; enabled states stay as EnableScheduleControls last set them.
void TKVConsole::RadioGroupSchedTypeClick(TObject*) {
    for (int i = 0; i < ScheduleBoxCount; ++i)
        ScheduleBoxes[i]->SetVisible(false);
    int type = RadioGroupSchedType->ItemIndex();
    if (type >= 0 && type < ScheduleBoxCount)
        ScheduleBoxes[type]->SetVisible(true);
}

void TKVConsole::RadioGroupStartAsClick(TObject*) {
    // Unlike the two button handlers below, this one leaves Label2 and Label3 as they were.
    bool other = RadioButtonOther->Checked();
    EditUser->SetEnabled(other);
    EditPassword->SetEnabled(other);
}

void TKVConsole::RadioButtonLocalSysClick(TObject*) {
    for (TControl* control : {static_cast<TControl*>(EditUser),
                              static_cast<TControl*>(EditPassword),
                              static_cast<TControl*>(Label2),
                              static_cast<TControl*>(Label3)})
        control->SetEnabled(false);
}

void TKVConsole::RadioButtonOtherClick(TObject*) {
    for (TControl* control : {static_cast<TControl*>(EditUser),
                              static_cast<TControl*>(EditPassword),
                              static_cast<TControl*>(Label2),
                              static_cast<TControl*>(Label3)})
        control->SetEnabled(true);
}

// The job files and what "kv.txt" says of the schedule follow what is
// scheduled afterwards, whatever the outcome.
int TKVConsole::ApplySchedule() {
    // On 0 the store's schedule becomes the applied one. On -1 the scheduler was never touched, so
    // "kv.txt" is not rewritten. Any other result rewrites it from AppliedSchedule.
    const int result = ApplyToScheduler();
    ShareJobFilesAsScheduled(StartDir, ScheduledItemFile());
    if (result == 0)
        AppliedSchedule = DataHandler.Schedule();
    else if (result != -1)
        KeepScheduleAsScheduled();
    return result;
}

// The scheduler is probed; the page's box follows what it finds.
bool TKVConsole::ProbeScheduler() {
    // A service that will not start and a scheduler that will not initialise end alike: the box is
    // unchecked, disabled and the page made inactive. Success only enables the box and never
    // checks it.
    if (StartSchedulerService() != 0) {
        CheckBoxEnableSched->SetChecked(false);
        CheckBoxEnableSched->SetEnabled(false);
        EnableScheduleControls();
        return false;
    }
    if (SchedulerInit() < 0) {
        CheckBoxEnableSched->SetEnabled(false);
        CheckBoxEnableSched->SetChecked(false);
        EnableScheduleControls();
        return false;
    }
    CheckBoxEnableSched->SetEnabled(true);
    return true;
}

// The schedule is checked whole before the working work item is deleted:
// one that cannot be saved leaves the old one in place.
int TKVConsole::ApplyToScheduler() {
    // The schedule comes from the store, so SaveToSettings must have run. The type index and the
    // month-day text are still read from the page's controls.
    StoredSchedule schedule = DataHandler.Schedule();
    if (!ProbeScheduler()) {
        ReportSchedulerFailure(schedule.enabled);
        return -1;
    }
    // setAccount is 1 only when platformid is 2, and it decides whether CheckSchedule checks the
    // account at all.
    unsigned char setAccount = CurrentOs.platformid == 2 ? 1 : 0;
    int type = RadioGroupSchedType->ItemIndex();
    TASK_TRIGGER trigger = BuildScheduleTrigger(type, schedule);
    const std::string command = std::string(StartDir) + "/" + JobBatchName;
    bool localSystem = schedule.user == "localsys";
    HRESULT result = S_OK;
    // A disabled schedule skips every check. The old work item is still removed and nothing is
    // created, so disabling and applying deletes the item.
    if (schedule.enabled != 0) {
        ScheduleProblem problem = CheckSchedule(type, schedule, trigger, command, setAccount);
        if (problem.field != ScheduleField::None) {
            ReportScheduleProblem(problem, localSystem);
            result = E_INVALIDARG;
        }
    }
    // old and oldKept are filled only when the item is listed and its file reads with a trigger.
    // Only then can a failed creation put it back.
    WorkItemRecord old;
    bool oldKept = false;
    if (result == S_OK)
        result = RemoveOldWorkItem(&old, &oldKept);
    // Creation runs only when removal returned S_OK. A failed deletion's HRESULT is returned as it
    // stands.
    if (result == S_OK && schedule.enabled != 0)
        result =
            CreateScheduledItem(trigger, command, setAccount, schedule, oldKept ? &old : nullptr);
    // Release follows every path that passed ProbeScheduler. The result is -1, E_INVALIDARG for a
    // problem found, the deletion's HRESULT, or the creation's.
    SchedulerRelease();
    return result;
}

std::string TKVConsole::ScheduledItemFile() const {
    return CurrentSchedulerConfig().folder + "/" + Utf16ToUtf8(kWorkItemFile);
}

// The old work item is set aside before it goes, so that it can be put back
// when the new one cannot be saved; one that cannot be read is not. A
// deletion that fails keeps it and ends the Apply.
HRESULT TKVConsole::RemoveOldWorkItem(WorkItemRecord* old, bool* kept) {
    *kept = false;
    // An item that is not listed needs no deletion. kept stays false and S_OK lets creation go
    // ahead.
    if (!WorkItemListed())
        return S_OK;
    *kept = ReadWorkItemFile(ScheduledItemFile(), old) && old->hasTrigger;
    // Cleared first so that LastSchedulerFailure afterwards speaks only of this deletion.
    ClearSchedulerFailure();
    HRESULT hr = DeleteWorkItem(kWorkItemName);
    if (FAILED(hr)) {
        char code[16];
        // The HRESULT is printed in its unsigned form as eight hex digits after "0x", which keeps
        // negative codes readable.
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        const std::string noted = LastSchedulerFailure();
        // The scheduler's own noted words are preferred. Only when it noted nothing does the
        // message name the work item's file and the code.
        ReportSaveFailure(UiTexts.ScheduleSaveDetail,
                          noted.empty() ? "The work item \"" + ScheduledItemFile() +
                                              "\" cannot be removed (" + code + ")."
                                        : noted);
    }
    return hr;
}

HRESULT TKVConsole::CreateScheduledItem(const TASK_TRIGGER& trigger,
                                        const std::string& command,
                                        unsigned char setAccount,
                                        const StoredSchedule& schedule,
                                        const WorkItemRecord* old) {
    const bool localSystem = schedule.user == "localsys";
    std::u16string wideCommand = Utf8ToUtf16(command);
    // For local system the user is empty and the password pointer null. For another account both
    // are passed, even an empty password.
    std::u16string user = localSystem ? std::u16string() : Utf8ToUtf16(schedule.user);
    std::u16string password = Utf8ToUtf16(schedule.password);
    // Cleared so the failure read afterwards belongs to this creation alone.
    ClearSchedulerFailure();
    HRESULT result = CreateWorkItem(kWorkItemName,
                                    trigger,
                                    wideCommand.c_str(),
                                    StartDirW,
                                    setAccount,
                                    user.c_str(),
                                    localSystem ? nullptr : password.c_str());
    if (result == 0)
        return 0;
    // Read before PutBack, whose own creation call could replace the noted failure.
    const std::string cause = LastSchedulerFailure();
    // The old item is put back only when RemoveOldWorkItem kept a readable record.
    const bool putBack = old != nullptr && PutBack(*old, setAccount);
    // With nothing noted the account message is shown, whether or not the old item came back.
    // Otherwise the detail tells whether the old one is still in place or lost.
    if (cause.empty())
        ReportCreationFailure(localSystem);
    else
        ReportSaveFailure(putBack ? UiTexts.ScheduleSaveDetail : UiTexts.ScheduleLostDetail, cause);
    return result;
}

// The old work item saved again as it was, for its own account.
bool TKVConsole::PutBack(const WorkItemRecord& old, unsigned char setAccount) {
    // An account that resolves to uid 0 is created with an empty user, as local system is. An
    // account that is not found counts as a named user.
    AccountEntry account;
    const bool root = FindAccount(old.account, &account) && account.uid == 0;
    // The old record's own program and working directory are used, not the new command, and no
    // password is passed.
    std::u16string application = Utf8ToUtf16(old.application);
    std::u16string directory = Utf8ToUtf16(old.workingDirectory);
    std::u16string user = root ? std::u16string() : Utf8ToUtf16(old.account);
    return CreateWorkItem(kWorkItemName,
                          old.trigger,
                          application.c_str(),
                          directory.c_str(),
                          setAccount,
                          user.c_str(),
                          nullptr) == 0;
}

// After a failure "kv.txt" says what is scheduled: the schedule of the last
// Apply that worked, enabled exactly while its work item stands. The store
// keeps what the page holds, for the next Apply.
void TKVConsole::KeepScheduleAsScheduled() {
    // The page's schedule is set aside and put back after the file write. The next Apply then
    // starts from what was typed.
    const StoredSchedule typed = DataHandler.Schedule();
    StoredSchedule scheduled = AppliedSchedule;
    // Enabled is taken from whether the ".job" file now exists. If creation failed but PutBack
    // worked, the file exists and the old schedule reads as enabled. If PutBack also failed, it
    // reads as disabled.
    scheduled.enabled = access(ScheduledItemFile().c_str(), F_OK) == 0 ? 1 : 0;
    DataHandler.SetSchedule(scheduled);
    DataHandler.WriteSettingsFile(InstallationKey, SettingsFileName);
    DataHandler.SetSchedule(typed);
}

ScheduleProblem TKVConsole::CheckSchedule(int type,
                                          const StoredSchedule& schedule,
                                          const TASK_TRIGGER& trigger,
                                          const std::string& command,
                                          unsigned char setAccount) {
    // The checks run in order: trigger, program directory, account (only when setAccount is set),
    // then the save test. The first problem found is returned and the later checks are skipped.
    ScheduleProblem problem = CheckScheduleTrigger(type, schedule, trigger, EditDOM->Text());
    if (problem.field == ScheduleField::None)
        problem = CheckProgramDirectory(StartDir, command);
    if (problem.field == ScheduleField::None && setAccount != 0)
        problem = CheckScheduleAccount(schedule.user == "localsys" ? "" : schedule.user,
                                       StartDir,
                                       trigger.TriggerType == TASK_EVENT_TRIGGER_AT_LOGON);
    if (problem.field == ScheduleField::None)
        problem = CheckScheduleSave(command, schedule.user == "localsys" ? "" : schedule.user);
    return problem;
}

// The two account problems are the creation failures' own; every other one
// names its field, which the page then shows.
void TKVConsole::ReportScheduleProblem(const ScheduleProblem& problem, bool localSystem) {
    // These two problems are reported by the local-system flag, not by the problem's field. The
    // page is then readied for another account.
    if (problem.field == ScheduleField::LocalSystem || problem.field == ScheduleField::Account) {
        ReportCreationFailure(localSystem);
        return;
    }
    ShowMessageDialog(MsgError, UiTexts.AccountScheduleTitle, problem.detail);
    Console->SetActivePageIndex(PageScheduling);
    TWinControl* field = nullptr;
    // Daily's day problem focuses the Monday box. Any field not mapped here leaves the focus where
    // it is.
    if (problem.field == ScheduleField::MonthDay)
        field = EditDOM;
    else if (problem.field == ScheduleField::DailyDays)
        field = CheckBoxMonday;
    else if (problem.field == ScheduleField::WeekDay)
        field = ComboBoxDOW;
    else if (problem.field == ScheduleField::AccountReach)
        field = EditUser;
    // A field in a hidden schedule box cannot take focus, so it is skipped rather than focused.
    if (field != nullptr && field->CanFocus())
        field->SetFocus();
}

// A failure of the scheduler itself, in its own words (detail holds "%s"
// for them), on the Scheduling page.
void TKVConsole::ReportSaveFailure(const std::string& detail, const std::string& cause) {
    // A cause gets a final period only when it lacks one. The built removal message already ends
    // in "." and stays as it is.
    const bool sentence = !cause.empty() && cause.back() == '.';
    ShowMessageDialog(
        MsgError, UiTexts.AccountScheduleTitle, Filled(detail, {sentence ? cause : cause + "."}));
    Console->SetActivePageIndex(PageScheduling);
}

void TKVConsole::ReportSchedulerFailure(unsigned char enabled) {
    // With the schedule disabled, an unreachable scheduler is not reported, though ApplySchedule
    // still gets -1.
    if (enabled != 0)
        ShowMessageDialog(MsgError, UiTexts.SchedulerAccessTitle, UiTexts.SchedulerAccessDetail);
}

// After the message the page is made ready for another account.
void TKVConsole::ReportCreationFailure(bool localSystem) {
    // Disabling the local-system button after its failure leaves only a named account for the next
    // Apply.
    if (localSystem) {
        ShowMessageDialog(MsgError, UiTexts.LocalSysScheduleTitle, UiTexts.LocalSysScheduleDetail);
        RadioButtonLocalSys->SetChecked(false);
        RadioButtonLocalSys->SetEnabled(false);
    } else {
        ShowMessageDialog(MsgError, UiTexts.AccountScheduleTitle, UiTexts.AccountScheduleDetail);
    }
    Console->SetActivePageIndex(PageScheduling);
    // Both branches end on the "Other" account with the user field focused, when it can take
    // focus.
    RadioButtonOther->SetChecked(true);
    if (EditUser->CanFocus())
        EditUser->SetFocus();
}
