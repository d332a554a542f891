// "Run Now !" and "Update List": the agent started and followed behind the
// running panel; the outcome comes from "kv.log" alone.

#include "console/settings/childprocess.h"
#include "console/settings/consoleglobals.h"
#include "console/settings/logreaders.h"
#include "console/settings/messagecatalogue.h"
#include "console/settings/productlists.h"
#include "console/settings/programfiles.h"
#include "console/ui/agentservice.h"
#include "console/ui/consolepages.h"
#include "console/ui/dlginfo.h"
#include "console/ui/jobshare.h"
#include "console/ui/messages.h"
#include "console/ui/uitexts.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"
#include "platform/win/files.h"

#include <cstdio>

namespace {

constexpr int kFirstStep = 1;
constexpr int kLastStep = 17;

int RunExitCode() {
    int exitCode = -1;
    ReadExitCode(AgentLogName, &exitCode);
    return exitCode;
}

} // namespace

void TKVConsole::BitBtnRunNowClick(TObject*) {
    if (!SavePagesOrReport())
        return;
    DataHandler.WriteHandledProducts(UiTexts.HandledProductsFile.c_str());
    WriteConsoleJobFiles();
    // The job files are written anew: the scheduled job must still read them.
    ShareJobFilesAsScheduled(StartDir, ScheduledItemFile());
    char arguments[1024];
    std::snprintf(arguments, sizeof arguments, "/c %s", JobBatchName);
    RunningPanelStart();
    if (StartProcess(ComSpecPath, arguments, SW_MINIMIZE, AgentProcess) != 0) {
        RunningPanelStop();
        ShowStartFailure(UiTexts.AgentRunError);
        return;
    }
    FollowAgentProcess();
    RunningPanelStop();
    CppWebBrowser2->Refresh();
    CppWebBrowser1->Refresh();
    if (RunExitCode() == 0)
        Console->SetActivePageIndex(PageReport);
    else
        ShowRunFailure(UiTexts.AgentRunError);
}

void TKVConsole::BitBtnUpdateListClick(TObject*) {
    if (!SavePagesOrReport())
        return;
    std::string arguments = BuildQueryArguments(DataHandler, CurrentAgentService());
    RunningPanelStart();
    if (StartProcess(AgentProgramName, arguments.c_str(), SW_MINIMIZE, AgentProcess) != 0) {
        RunningPanelStop();
        ShowStartFailure(UiTexts.ProductListError);
        return;
    }
    FollowAgentProcess();
    RunningPanelStop();
    if (RunExitCode() != 0) {
        ShowRunFailure(UiTexts.ProductListError);
        return;
    }
    const char* known = UiTexts.KnownProductsFile.c_str();
    char backup[1024];
    std::snprintf(backup, sizeof backup, "%s.bak", known);
    CopyFileA(known, backup, FALSE);
    CopyProductList(AgentProductsFileName, known);
    int before = DataHandler.KnownProductCount();
    DataHandler.ReadKnownProducts(known);
    LoadFromSettings(DataHandler);
    if (DataHandler.KnownProductCount() != before)
        ShowNotice(MsgInformation, UiTexts.NewProducts);
}

// Polls until the process ends, showing its progress between polls.
// The process's own exit status is not the outcome: "kv.log" is.
void TKVConsole::FollowAgentProcess() {
    DWORD status = 0;
    while (!PollProcess(AgentProcess, status))
        RunningPanelStep();
}

// A program that cannot be started gives the title alone; one that root
// refused to start says why.
void TKVConsole::ShowStartFailure(const String& title) {
    std::string detail = UiTexts.RunRefusedDetail;
    const std::string refusal = StartRefusal();
    if (refusal.empty())
        ShowNotice(MsgError, title);
    else
        ShowMessageDialog(MsgError, title, detail.replace(detail.find("%s"), 2, refusal));
}

void TKVConsole::ShowRunFailure(const String& title) {
    char detail[1024];
    MessageText(LastErrorCode(AgentLogName), detail);
    ShowMessageDialog(MsgError, title, detail);
}

void TKVConsole::RunningPanelStart() {
    ProgressLineCount = 0;
    PanelRunning->SetLeft(8);
    PanelRunning->SetVisible(true);
    PanelRunning->BringToFront();
    Memo1->Clear();
    Animate1->Play(0, Animate1->StopFrame(), 0);
    ProgressBar1->SetPosition(kFirstStep);
    ProgressBar1->SetMin(kFirstStep);
    ProgressBar1->SetMax(kLastStep);
    SetCloseItemEnabled(false);
    ShieldCoveredControls(true);
    DeleteFileA(ProgressLogName);
    Repaint();
}

void TKVConsole::RunningPanelStep() {
    while (ReadLineN(ProgressLogName, ProgressLine, ProgressLineCount) == 0) {
        ++ProgressLineCount;
        // A line without its time or text field shows nothing; its code still
        // counts.
        char display[2048];
        if (LogLineDisplay(ProgressLine, display) == 0) {
            Memo1->Lines()->Add(display);
            Memo1->Repaint();
        }
        int code = LogLineCode(ProgressLine);
        if (code >= kFirstStep && code <= kLastStep && code > ProgressBar1->Position())
            ProgressBar1->SetPosition(code);
    }
    Repaint();
    Application->ProcessMessages();
}

void TKVConsole::RunningPanelStop() {
    Animate1->Stop();
    ProgressBar1->SetPosition(ProgressBar1->Max());
    PanelRunning->SetVisible(false);
    // Input that arrived since the last pass still finds the controls shielded.
    Application->DropPendingInput();
    SetCloseItemEnabled(true);
    ShieldCoveredControls(false);
    Repaint();
}

// The messages processed between polls would otherwise hand keys to the
// covered controls: Enter or Space on the button that started the run starts
// a second one, Escape reaches Cancel, Enter in a field reaches OK. The
// covered controls take no input while the panel shows, and the keyboard
// stays on the panel.
void TKVConsole::ShieldCoveredControls(bool shielded) {
    if (shielded) {
        FocusBeforeRun = ActiveControl();
        Memo1->SetFocus();
    }
    for (TWinControl* control : {static_cast<TWinControl*>(Console),
                                 static_cast<TWinControl*>(ButtOK),
                                 static_cast<TWinControl*>(ButtApply),
                                 static_cast<TWinControl*>(ButtCanc),
                                 static_cast<TWinControl*>(ButtHelp)})
        control->SetEnabled(!shielded);
    if (!shielded && FocusBeforeRun)
        FocusBeforeRun->SetFocus();
    if (!shielded)
        FocusBeforeRun = nullptr;
}
