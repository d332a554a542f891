/*
 * Builds and starts the console's main window. The constructor loads the form, fills the About
 * page's system lines, reads the start directory and derives the installation key. It then reads
 * the settings and the product lists, falling back to defaults or empty lists when a read fails.
 * Each failure only sets a bit in LoadFlags, and FormShow later reports every set bit, plus any
 * SMTP port message deferred while the window was built. ConsoleReady turns from 0 to 1 only at
 * the end of the constructor, so handlers can tell setup from user clicks.
 */
#include "console/ui/velkmain.h"

#include "console/settings/consoleglobals.h"
#include "console/settings/plainbatch.h"
#include "console/settings/programfiles.h"
#include "console/settings/taskscheduler.h"
#include "console/ui/consolepages.h"
#include "console/ui/dlginfo.h"
#include "console/ui/messages.h"
#include "console/ui/startup.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "platform/scheduler/widetext.h"
#include "platform/win/drives.h"
#include "platform/win/environment.h"

#include <cstring>

TKVConsole* KVConsole = nullptr;

namespace {

// Holds one failure bit together with the texts shown for it. It keeps references into UiTexts, so
// it lives only for a single FormShow call.
struct LoadReport {
    int32_t bit;
    const String& title;
    const String& detail;
};

} // namespace

TKVConsole::TKVConsole(TComponent* Owner) : TForm(Owner) {
    LoadForm();
    // The start time is taken before the slower steps, so default settings carry the moment the
    // console started.
    TDateTime startTime = Now();
    FillSystemInformation();
    SetUiTexts();
    // The local switch points service queries at the test address and shows the red Local (debug)
    // Mode label.
    if (HasLocalModeSwitch(ConsoleArgc, ConsoleArgv)) {
        UiTexts.ServiceQueryUrl = UiTexts.TestQueryUrl;
        LabelLocalMode->SetVisible(true);
    }
    ScheduleBoxCount = 6;
    TGroupBox* boxes[6] = {GroupBoxOnce,
                           GroupBoxStartup,
                           GroupBoxHourly,
                           GroupBoxDaily,
                           GroupBoxWeekly,
                           GroupBoxMonthly};
    std::copy(boxes, boxes + 6, ScheduleBoxes);
    ReadStartDirectory();
    // The plain command line of a run that was killed outright.
    RemoveLeftoverBatch(TemporaryBatchName);
    ComputeInstallationKey(InstallationKey);
    LoadFlags = 0;

    // A nonzero result means the settings could not be read. Defaults built from the start drive
    // letter (drive 2 gives 'c'), the start directory and the start time are then written back at
    // once.
    if (DataHandler.ReadSettingsFile(InstallationKey, SettingsFileName) != 0) {
        Word year, month, day, hour, minute, second, msec;
        DecodeDate(startTime, year, month, day);
        DecodeTime(startTime, hour, minute, second, msec);
        DataHandler.DefaultSettings(
            static_cast<char>('a' + StartDrive), StartDir, day, month, year, hour, minute);
        DataHandler.WriteSettingsFile(InstallationKey, SettingsFileName);
        LoadFlags |= LoadSettingsFailed;
    }
    AppliedSchedule = DataHandler.Schedule();
    LoadSettingsAndLists();
    LoadFromSettings(DataHandler);
    Console->SetActivePageIndex(PageSettings);
    ConsoleReady = 1;
    CloseConfirmed = 0;
}

TKVConsole::~TKVConsole() = default;

// What the About page says about the machine: the system and its version,
// the machine and user names, the processor count.
void TKVConsole::FillSystemInformation() {
    GetOsInfo(CurrentOs);
    LabelOSInfo->SetCaption(
        OsInfoLine(CurrentOs.name, CurrentOs.servicepack, CurrentOs.buildnumber));
    char name[1024];
    LabelMachineInfo->SetCaption(GetMachineName(name) == 0 ? String(name) : UiTexts.UnknownText);
    LabelUserInfo->SetCaption(GetLogonUserName(name) == 0 ? String(name) : UiTexts.UnknownText);
    LabelProcInfo->SetCaption(IntToStr(GetProcessorInfo()));
}

// Every relative file name of the console resolves against the directory
// captured here; the download dialog restores it whenever it moves.
void TKVConsole::ReadStartDirectory() {
    StartDrive = GetCurrentDriveNumber();
    StartDir[0] = '\0';
    DWORD length = GetCurrentDirectoryA(1023, StartDir);
    // A result of 0 means the call failed, and 1023 or more means the directory did not fit.
    // Either case leaves the directory empty.
    if (length == 0 || length >= 1023)
        StartDir[0] = '\0';
    std::u16string wide = Utf8ToUtf16(StartDir);
    // The text is capped at 1023 units so the terminator still fits at StartDirW[1023].
    wide.resize(std::min<size_t>(wide.size(), 1023));
    std::copy(wide.begin(), wide.end(), StartDirW);
    StartDirW[wide.size()] = u'\0';
    ComSpecPath[0] = '\0';
    // A result as large as the buffer means the value did not fit, so the path is emptied rather
    // than cut short.
    if (GetEnvironmentVariableA("comspec", ComSpecPath, sizeof ComSpecPath) >= sizeof ComSpecPath)
        ComSpecPath[0] = '\0';
}

// After the settings: the known and handled product lists, each emptied when
// it cannot be read, then whether the scheduler runs or can be started.
void TKVConsole::LoadSettingsAndLists() {
    if (DataHandler.ReadKnownProducts(UiTexts.KnownProductsFile.c_str()) != 0) {
        DataHandler.ClearKnownProducts();
        LoadFlags |= LoadKnownListFailed;
    }
    if (DataHandler.ReadHandledProducts(UiTexts.HandledProductsFile.c_str()) != 0) {
        DataHandler.ClearHandledProducts();
        LoadFlags |= LoadHandledListFailed;
    }
    if (StartSchedulerService() != 0) {
        LoadFlags |= LoadSchedulerFailed;
        SchedulerAvailable = 0;
    } else {
        SchedulerAvailable = 1;
    }
}

void TKVConsole::FormShow(TObject*) {
    const LoadReport reports[] = {
        {LoadSettingsFailed, UiTexts.SettingsLoadTitle, UiTexts.SettingsLoadDetail},
        {LoadKnownListFailed, UiTexts.KnownListLoadTitle, UiTexts.KnownListLoadDetail},
        {LoadHandledListFailed, UiTexts.HandledListLoadTitle, UiTexts.HandledListLoadDetail},
        {LoadSchedulerFailed, UiTexts.SchedulerAccessTitle, UiTexts.SchedulerAccessDetail},
    };
    for (const LoadReport& report : reports)
        if (LoadFlags & report.bit)
            ShowMessageDialog(MsgInformation, report.title, report.detail);
    ShowPendingPortMessage();
}
