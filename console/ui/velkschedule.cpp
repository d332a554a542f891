// The Scheduling page and the work item "KorvaneUpdateTask" made from it.

#include "console/settings/consoleglobals.h"
#include "console/settings/taskscheduler.h"
#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/schedulecheck.h"
#include "console/ui/scheduletrigger.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"
#include "platform/scheduler/com.h"
#include "platform/scheduler/widetext.h"

namespace {

const char16_t* const kWorkItemName = u"KorvaneUpdateTask";
const char16_t* const kWorkItemFile = u"KorvaneUpdateTask.job";
const char* const kAgentBatch = "agent.bat";

void EnableChildren(TWinControl* parent, bool enabled) {
    for (int i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->SetEnabled(enabled);
}

// Whether the scheduler lists the work item, its name compared exactly.
bool WorkItemListed() {
    IEnumWorkItems* enumerator = nullptr;
    if (TaskScheduler->Enum(&enumerator) < 0 || !enumerator)
        return false;
    bool found = false;
    for (;;) {
        LPWSTR* names = nullptr;
        ULONG fetched = 0;
        HRESULT hr = enumerator->Next(1, &names, &fetched);
        if (hr < 0 || fetched == 0 || !names)
            break;
        found = std::u16string(names[0]) == kWorkItemFile;
        CoTaskMemFree(names[0]);
        CoTaskMemFree(names);
        if (found || hr != S_OK)
            break;
    }
    enumerator->Release();
    return found;
}

} // namespace

void TKVConsole::EnableScheduleControls() {
    bool active = CheckBoxEnableSched->Enabled() && CheckBoxEnableSched->Checked();
    RadioGroupStartAs->SetEnabled(active && CurrentOs.platformid == 2);
    RadioGroupSchedType->SetEnabled(active);
    EnableChildren(RadioGroupStartAs, RadioGroupStartAs->Enabled());
    bool account = RadioGroupStartAs->Enabled() && RadioButtonOther->Checked();
    for (TControl* control : {static_cast<TControl*>(Label2),
                              static_cast<TControl*>(Label3),
                              static_cast<TControl*>(EditUser),
                              static_cast<TControl*>(EditPassword)})
        control->SetEnabled(account);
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

void TKVConsole::RadioGroupSchedTypeClick(TObject*) {
    for (int i = 0; i < ScheduleBoxCount; ++i)
        ScheduleBoxes[i]->SetVisible(false);
    int type = RadioGroupSchedType->ItemIndex();
    if (type >= 0 && type < ScheduleBoxCount)
        ScheduleBoxes[type]->SetVisible(true);
}

void TKVConsole::RadioGroupStartAsClick(TObject*) {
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

// The schedule is checked whole before the working work item is deleted:
// one that cannot be saved leaves the old one in place.
int TKVConsole::ApplySchedule() {
    StoredSchedule schedule = DataHandler.Schedule();
    bool reachable = false;
    if (StartSchedulerService() != 0) {
        CheckBoxEnableSched->SetChecked(false);
        CheckBoxEnableSched->SetEnabled(false);
        EnableScheduleControls();
    } else if (SchedulerInit() < 0) {
        CheckBoxEnableSched->SetEnabled(false);
        CheckBoxEnableSched->SetChecked(false);
        EnableScheduleControls();
    } else {
        CheckBoxEnableSched->SetEnabled(true);
        reachable = true;
    }
    if (!reachable) {
        ReportSchedulerFailure(schedule.enabled);
        return -1;
    }
    unsigned char setAccount = CurrentOs.platformid == 2 ? 1 : 0;
    int type = RadioGroupSchedType->ItemIndex();
    TASK_TRIGGER trigger = BuildScheduleTrigger(type, schedule);
    const std::string command = std::string(StartDir) + "/" + kAgentBatch;
    bool localSystem = schedule.user == "localsys";
    if (schedule.enabled != 0) {
        ScheduleProblem problem = CheckSchedule(type, schedule, trigger, command, setAccount);
        if (problem.field != ScheduleField::None) {
            ReportScheduleProblem(problem, localSystem);
            SchedulerRelease();
            return E_INVALIDARG;
        }
    }
    if (WorkItemListed())
        DeleteWorkItem(kWorkItemName);
    if (schedule.enabled == 0) {
        SchedulerRelease();
        return 0;
    }
    std::u16string wideCommand = Utf8ToUtf16(command);
    std::u16string user = localSystem ? std::u16string() : Utf8ToUtf16(schedule.user);
    std::u16string password = Utf8ToUtf16(schedule.password);
    HRESULT result = CreateWorkItem(kWorkItemName,
                                    trigger,
                                    wideCommand.c_str(),
                                    StartDirW,
                                    setAccount,
                                    user.c_str(),
                                    localSystem ? nullptr : password.c_str());
    if (result != 0)
        ReportCreationFailure(localSystem);
    SchedulerRelease();
    return result;
}

ScheduleProblem TKVConsole::CheckSchedule(int type,
                                          const StoredSchedule& schedule,
                                          const TASK_TRIGGER& trigger,
                                          const std::string& command,
                                          unsigned char setAccount) {
    ScheduleProblem problem = CheckScheduleTrigger(type, schedule, trigger, EditDOM->Text());
    if (problem.field == ScheduleField::None)
        problem = CheckProgramDirectory(StartDir, command);
    if (problem.field == ScheduleField::None && setAccount != 0)
        problem = CheckScheduleAccount(schedule.user == "localsys" ? "" : schedule.user,
                                       StartDir,
                                       trigger.TriggerType == TASK_EVENT_TRIGGER_AT_LOGON);
    return problem;
}

// The two account problems are the creation failures' own; every other one
// names its field, which the page then shows.
void TKVConsole::ReportScheduleProblem(const ScheduleProblem& problem, bool localSystem) {
    if (problem.field == ScheduleField::LocalSystem || problem.field == ScheduleField::Account) {
        ReportCreationFailure(localSystem);
        return;
    }
    ShowMessageDialog(MsgError, UiTexts.AccountScheduleTitle, problem.detail);
    Console->SetActivePageIndex(3);
    TWinControl* field = nullptr;
    if (problem.field == ScheduleField::MonthDay)
        field = EditDOM;
    else if (problem.field == ScheduleField::DailyDays)
        field = CheckBoxMonday;
    else if (problem.field == ScheduleField::WeekDay)
        field = ComboBoxDOW;
    else if (problem.field == ScheduleField::AccountReach)
        field = EditUser;
    if (field != nullptr && field->CanFocus())
        field->SetFocus();
}

void TKVConsole::ReportSchedulerFailure(unsigned char enabled) {
    if (enabled != 0)
        ShowMessageDialog(MsgError, UiTexts.SchedulerAccessTitle, UiTexts.SchedulerAccessDetail);
}

// After the message the page is made ready for another account.
void TKVConsole::ReportCreationFailure(bool localSystem) {
    if (localSystem) {
        ShowMessageDialog(MsgError, UiTexts.LocalSysScheduleTitle, UiTexts.LocalSysScheduleDetail);
        RadioButtonLocalSys->SetChecked(false);
        RadioButtonLocalSys->SetEnabled(false);
    } else {
        ShowMessageDialog(MsgError, UiTexts.AccountScheduleTitle, UiTexts.AccountScheduleDetail);
    }
    Console->SetActivePageIndex(3);
    RadioButtonOther->SetChecked(true);
    if (EditUser->CanFocus())
        EditUser->SetFocus();
}
