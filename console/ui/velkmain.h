#pragma once
// The console's main window: seven pages through which the administrator
// edits every setting, picks the monitored products, schedules or starts
// agent runs and reads the agent's report. Its constructor does all of the
// console's loading at start-up.

#include "console/settings/kvdatahandler.h"
#include "console/ui/schedulecheck.h"
#include "platform/browser/cppwebbrowser.h"
#include "platform/eltree/eltree.h"
#include "platform/scheduler/comtypes.h"
#include "platform/scheduler/workitemfile.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "platform/win/process.h"

#include <array>

class TKVConsole : public TForm {
    VCL_CLASS(TKVConsole)
  public:
    explicit TKVConsole(TComponent* Owner);
    ~TKVConsole() override;

    // Every component of the window description, and every handler it names.
#define KV_CONTROL(Class, Name) Class* Name = nullptr;
#define KV_HANDLER(Name, ...) void Name(__VA_ARGS__);
#include "console/ui/velkcontrols.h"

    // Copies every settings control into the store, and back.
    void SaveToSettings(kvdatahandler& store);
    void LoadFromSettings(kvdatahandler& store);
    // 0 when the schedule was applied; -1 when the scheduler cannot be
    // reached; else the failed creation's result.
    int ApplySchedule();
    void EnableScheduleControls();

  private:
    void LoadForm();
    void FillSystemInformation();
    void ReadStartDirectory();
    void LoadSettingsAndLists();
    void SetUiTexts();
    void SetPageCaptions();
    void SetAboutCaptions();
    void PlaceInfoLabels();
    void PlaceLinkLabels();
    void SetControlCaptions();
    void SetItemLists();
    void CustomizeAbout();

    bool SavePagesOrReport();
    void SaveAccountAndSchedule(kvdatahandler& store);
    std::array<TCheckBox*, 7> DayBoxes() const;
    void SaveHandledProducts(kvdatahandler& store);
    void LoadDateFilter(kvdatahandler& store, TDateTime fallback);
    void LoadSchedule(kvdatahandler& store, TDateTime fallback);
    void ShowPortMessage(int type, const String& title);
    void ShowPendingPortMessage();
    void SetSmtpAuthEnabled(bool enabled);
    void PassSmtpSettingsToMailDialog();

    void BuildProductTree();
    void BuildGroupedTree(int view);
    void BuildTreeByName();
    void AddProductLeaf(TElTreeItem* leaf, const prodinfo& product, bool grouped);

    bool ProbeScheduler();
    int ApplyToScheduler();
    std::string ScheduledItemFile() const;
    HRESULT RemoveOldWorkItem(WorkItemRecord* old, bool* kept);
    HRESULT CreateScheduledItem(const TASK_TRIGGER& trigger,
                                const std::string& command,
                                unsigned char setAccount,
                                const StoredSchedule& schedule,
                                const WorkItemRecord* old);
    bool PutBack(const WorkItemRecord& old, unsigned char setAccount);
    void KeepScheduleAsScheduled();
    void ReportSaveFailure(const std::string& detail, const std::string& cause);
    void ReportSchedulerFailure(unsigned char enabled);
    void ReportCreationFailure(bool localSystem);
    ScheduleProblem CheckSchedule(int type,
                                  const StoredSchedule& schedule,
                                  const TASK_TRIGGER& trigger,
                                  const std::string& command,
                                  unsigned char setAccount);
    void ReportScheduleProblem(const ScheduleProblem& problem, bool localSystem);

    void RunningPanelStart();
    void RunningPanelStep();
    void RunningPanelStop();
    void FollowAgentProcess();
    void ShieldCoveredControls(bool shielded);
    void ShowStartFailure(const String& title);
    void ShowRunFailure(const String& title);

    char ProgressLine[2048] = {};
    int32_t ProgressLineCount = 0;
    PROCESS_INFORMATION AgentProcess{};
    TWinControl* FocusBeforeRun = nullptr;
    unsigned char CloseConfirmed = 0;
    int32_t ScheduleBoxCount = 0;
    TGroupBox* ScheduleBoxes[6] = {};
    // The schedule of the last Apply that worked (at first, the stored one).
    StoredSchedule AppliedSchedule;

    // A port message raised while the window is being built waits for the
    // window to be shown, since the message dialog does not exist yet.
    int pendingPortType = -1;
    String pendingPortTitle;
};

extern TKVConsole* KVConsole;
