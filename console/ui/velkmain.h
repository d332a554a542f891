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

    // The page control and its pages.
    TPageControl* Console = nullptr;
    TTabSheet* Settings = nullptr;
    TTabSheet* Actions = nullptr;
    TTabSheet* TabSheetMonitoredProducts = nullptr;
    TTabSheet* Scheduling = nullptr;
    TTabSheet* HTMLReport = nullptr;
    TTabSheet* LocalPatches = nullptr;
    TTabSheet* About = nullptr;

    // General settings.
    TGroupBox* GroupBoxConnect = nullptr;
    TLabel* LabelUsername = nullptr;
    TEdit* EditUsername = nullptr;
    TLabel* LabelPassword = nullptr;
    TEdit* EditKey = nullptr;
    TCheckBox* CheckBoxClearKey = nullptr;
    TCheckBox* CheckBoxBehindFirewall = nullptr;
    TGroupBox* GroupBoxEmail = nullptr;
    TLabel* LabelSMTPServer = nullptr;
    TEdit* EditSMTPserver = nullptr;
    TLabel* LabelSMTPPort = nullptr;
    TMaskEdit* EditSMTPport = nullptr;
    TGroupBox* GroupBoxSMTPAuth = nullptr;
    TRadioButton* RadioButtonSMTPAuthNone = nullptr;
    TRadioButton* RadioButtonSMTPAuthPlain = nullptr;
    TRadioButton* RadioButtonSMTPAuthLogin = nullptr;
    TLabel* LabelSMTPAuthUser = nullptr;
    TEdit* EditSMTPAuthUser = nullptr;
    TLabel* LabelSMTPAuthPwd = nullptr;
    TEdit* EditSMTPAuthPwd = nullptr;
    TGroupBox* GroupBoxProxy = nullptr;
    TCheckBox* CheckBoxUseProxy = nullptr;
    TLabel* LabelProxyServer = nullptr;
    TEdit* EditProxyServer = nullptr;
    TLabel* LabelProxyPort = nullptr;
    TEdit* EditProxyPort = nullptr;

    // Actions.
    TCheckBox* CheckBoxEmail = nullptr;
    TBitBtn* BitBtnEmailSettings = nullptr;
    TCheckBox* CheckBoxDownload = nullptr;
    TBitBtn* BitBtnDownload = nullptr;
    TCheckBox* CheckBoxInstall = nullptr;
    TGroupBox* GroupBoxPatchFilter = nullptr;
    TCheckBox* CheckBoxAll = nullptr;
    TCheckBox* CheckBoxSince = nullptr;
    TDateTimePicker* DateTimePickerSinceDate = nullptr;
    TCheckBox* CheckBoxTo = nullptr;
    TDateTimePicker* DateTimePickerToDate = nullptr;
    TCheckBox* CheckBoxLocalOldPatches = nullptr;

    // Monitored products.
    TLabel* Label1 = nullptr;
    TElTree* ElTreeAvailables = nullptr;
    TRadioGroup* RadioGroupViewMode = nullptr;
    TBitBtn* BitBtnUpdateList = nullptr;

    // Scheduling.
    TCheckBox* CheckBoxEnableSched = nullptr;
    TBitBtn* BitBtnRunNow = nullptr;
    TRadioGroup* RadioGroupSchedType = nullptr;
    TGroupBox* RadioGroupStartAs = nullptr;
    TRadioButton* RadioButtonLocalSys = nullptr;
    TRadioButton* RadioButtonOther = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* EditUser = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* EditPassword = nullptr;
    TGroupBox* GroupBoxOnce = nullptr;
    TDateTimePicker* OnceTime = nullptr;
    TLabel* LabelOfDay = nullptr;
    TDateTimePicker* OnceDate = nullptr;
    TGroupBox* GroupBoxStartup = nullptr;
    TGroupBox* GroupBoxHourly = nullptr;
    TGroupBox* GroupBoxDaily = nullptr;
    TDateTimePicker* DailyTime = nullptr;
    TLabel* LabelTOD = nullptr;
    TCheckBox* CheckBoxMonday = nullptr;
    TCheckBox* CheckBoxThuesday = nullptr;
    TCheckBox* CheckBoxWednesday = nullptr;
    TCheckBox* CheckBoxThursday = nullptr;
    TCheckBox* CheckBoxFriday = nullptr;
    TCheckBox* CheckBoxSaturday = nullptr;
    TCheckBox* CheckBoxSunday = nullptr;
    TGroupBox* GroupBoxWeekly = nullptr;
    TDateTimePicker* WeeklyTime = nullptr;
    TLabel* LabelTODOW = nullptr;
    TComboBox* ComboBoxDOW = nullptr;
    TGroupBox* GroupBoxMonthly = nullptr;
    TDateTimePicker* MonthlyTime = nullptr;
    TLabel* LabelTODOM = nullptr;
    TEdit* EditDOM = nullptr;

    // Latest report and local patches.
    TCppWebBrowser* CppWebBrowser1 = nullptr;
    TSpeedButton* SpeedButtonBack = nullptr;
    TSpeedButton* SpeedButtonFor = nullptr;
    TCppWebBrowser* CppWebBrowser2 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;

    // About.
    TPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* LabelKVName = nullptr;
    TPanel* PanelLogo = nullptr;
    TImage* ImageLogo = nullptr;
    TLabel* LabelCopyright = nullptr;
    TLabel* LabelLabelWebSite = nullptr;
    TLabel* LabelWebSite = nullptr;
    TLabel* LabelLabelEmail = nullptr;
    TLabel* LabelEmail = nullptr;
    TLabel* Label10 = nullptr;
    TBevel* Bevel1 = nullptr;
    TLabel* LabelSysInfo = nullptr;
    TLabel* LabelMachineName = nullptr;
    TLabel* LabelMachineInfo = nullptr;
    TLabel* LabelCurrentUser = nullptr;
    TLabel* LabelUserInfo = nullptr;
    TLabel* LabelOSType = nullptr;
    TLabel* LabelOSInfo = nullptr;
    TLabel* LabelProcNum = nullptr;
    TLabel* LabelProcInfo = nullptr;

    // Below the pages, and the running panel.
    TBitBtn* ButtOK = nullptr;
    TBitBtn* ButtApply = nullptr;
    TBitBtn* ButtCanc = nullptr;
    TBitBtn* ButtHelp = nullptr;
    TLabel* LabelLocalMode = nullptr;
    TPanel* PanelRunning = nullptr;
    TLabel* LabelKVRunning = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TMemo* Memo1 = nullptr;
    TAnimate* Animate1 = nullptr;
    // The product images by the tree's image indexes; the tree is not given it.
    TImageList* ImageListProducts = nullptr;

    // Handlers.
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void ButtOKClick(TObject* Sender);
    void ButtApplyClick(TObject* Sender);
    void ButtCancClick(TObject* Sender);
    void ButtHelpClick(TObject* Sender);
    void HTMLReportShow(TObject* Sender);
    void LocalPatchesShow(TObject* Sender);
    void SpeedButtonBackClick(TObject* Sender);
    void SpeedButtonForClick(TObject* Sender);
    void ButtClearDBClick(TObject* Sender);
    void BitBtnRunNowClick(TObject* Sender);
    void BitBtnUpdateListClick(TObject* Sender);
    void RadioGroupViewModeClick(TObject* Sender);
    void ElTreeAvailablesItemChecked(TObject* Sender, TElTreeItem* Item);
    void ElTreeAvailablesClick(TObject* Sender);
    void CheckBoxEnableSchedClick(TObject* Sender);
    void RadioGroupSchedTypeClick(TObject* Sender);
    void RadioGroupStartAsClick(TObject* Sender);
    void RadioButtonLocalSysClick(TObject* Sender);
    void RadioButtonOtherClick(TObject* Sender);
    void CheckBoxEmailClick(TObject* Sender);
    void BitBtnEmailSettingsClick(TObject* Sender);
    void CheckBoxUseProxyClick(TObject* Sender);
    void CheckBoxClearKeyClick(TObject* Sender);
    void CheckBoxDownloadClick(TObject* Sender);
    void BitBtnDownloadClick(TObject* Sender);
    void EditNumberChange(TObject* Sender);
    void EditSMTPportChange(TObject* Sender);
    void CheckBoxAllClick(TObject* Sender);
    void CheckBoxSinceClick(TObject* Sender);
    void CheckBoxToClick(TObject* Sender);
    void RadioButtonSMTPAuthNoneClick(TObject* Sender);
    void RadioButtonSMTPAuthPlainClick(TObject* Sender);
    void RadioButtonSMTPAuthLoginClick(TObject* Sender);
    void LabelWebSiteClick(TObject* Sender);
    void LabelEmailClick(TObject* Sender);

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
