#pragma once
// Every caption, item list, message and help-page name the console's windows
// show comes from this one table; each window copies its captions from it when
// it is constructed. A few entries change while the main window is built (the
// branding file, local mode); windows created later show the new values.

#include "console/ui/consolepages.h"

#include <string>

struct TUiTexts {
    // Product types: the position is the type's image index in the product tree.
    std::string ProductType[7];
    // Language codes: image indexes 7 and 8.
    std::string LanguageCode[2];
    // Operating systems and platforms: image indexes 9 to 15.
    std::string OsName[7];
    // Help pages, one per main-window page by page index.
    std::string HelpPage[PageCount];

    // Addresses, file names and the customisation number.
    std::string HomePageAddress;
    std::string SupportMailAddress;
    std::string ServiceQueryUrl;
    std::string TestQueryUrl;
    std::string PatchListFile;
    std::string PatchListBaseFile;
    std::string KnownProductsFile;
    std::string HandledProductsFile;
    int CustomisationNumber;
    std::string LogoFile;
    std::string CustomFile;

    // Captions, in table order.
    std::string ConsoleCaption;
    std::string EmailSettingsCaption;
    std::string DownloadSettingsCaption;
    std::string SettingsTab;
    std::string ActionsTab;
    std::string MonitoredProductsTab;
    std::string SchedulingTab;
    std::string HTMLReportTab;
    std::string LocalPatchesTab;
    std::string AboutTab;
    std::string UsernameLabel;
    std::string PasswordLabel;
    std::string ProxyServerLabel;
    std::string ProxyPortLabel;
    std::string SMTPServerLabel;
    std::string SMTPPortLabel;
    std::string MonitoredProductsTitle;
    std::string OfDayLabel;
    std::string OnTheLabel;
    std::string EveryWeeklyLabel;
    std::string EveryDailyLabel;
    std::string LibraryCreditText;
    std::string SysInfoLabel;
    std::string OSTypeLabel;
    std::string MachineNameLabel;
    std::string CurrentUserLabel;
    std::string ProcNumLabel;
    std::string UnknownText;
    std::string FromLabel;
    std::string ToLabel;
    std::string DownloadHomeDirLabel;
    std::string MailText;
    std::string WebSiteText;
    std::string NoticeText;
    std::string CustomizedByText;
    std::string RunningText;
    std::string SMTPAuthUserLabel;
    std::string SMTPAuthPwdLabel;
    std::string ClearTextCheck;
    std::string UseProxyCheck;
    std::string EmailNotifyCheck;
    std::string DownloadCheck;
    std::string InstallCheck;
    std::string AllCheck;
    std::string SinceCheck;
    std::string ToCheck;
    std::string LocalOldPatchesCheck;
    std::string EnableCheck;
    std::string BehindFirewallCheck;
    std::string OkButton;
    std::string YesButton;
    std::string NoButton;
    std::string CancelButton;
    std::string ApplyButton;
    std::string HelpButton;
    std::string EmailSettingsButton;
    std::string DownloadSettingsButton;
    std::string UpdateListButton;
    std::string RunNowButton;
    std::string AddButton;
    std::string RemoveButton;
    std::string TestButton;
    std::string ConnectGroup;
    std::string ProxyGroup;
    std::string EmailGroup;
    std::string PatchFilterGroup;
    std::string StartAtGroup[6];
    std::string SMTPAuthGroup;
    std::string SortingGroup;
    std::string SchedulingGroup;
    std::string StartAsGroup;
    std::string ViewModeItem[4];
    std::string SchedTypeItem[6];
    std::string LocalSystemRadio;
    std::string OtherRadio;
    std::string AuthNoneRadio;
    std::string AuthPlainRadio;
    std::string AuthLoginRadio;
    // Sunday first, as the table keeps them; WeekDayMondayFirst() reorders.
    std::string WeekDay[7];

    // Messages, in table order.
    std::string InformationText;
    std::string WarningText;
    std::string ErrorText;
    std::string NotValidValue;
    std::string AgentRunError;
    std::string OpenError;
    std::string SchedulerAccessTitle;
    std::string SchedulerAccessDetail;
    std::string SmtpPortMissing;
    std::string SmtpPortAssumed;
    std::string SmtpPortInvalid;
    std::string SmtpPortRange;
    std::string ProductListError;
    std::string SettingsLoadTitle;
    std::string SettingsLoadDetail;
    std::string KnownListLoadTitle;
    std::string KnownListLoadDetail;
    std::string HandledListLoadTitle;
    std::string HandledListLoadDetail;
    std::string MailAdvice;
    std::string MailServerMissingTitle;
    std::string MailServerMissingDetail;
    std::string MailSenderMissingTitle;
    std::string MailSenderMissingDetail;
    std::string TooManyDestTitle;
    std::string TooManyDestDetail;
    std::string ResetFailedTitle;
    std::string ResetFailedDetail;
    std::string LocalSysScheduleTitle;
    std::string LocalSysScheduleDetail;
    std::string AccountScheduleTitle;
    std::string AccountScheduleDetail;
    std::string ScheduleMonthDayDetail;
    std::string ScheduleDailyDaysDetail;
    std::string ScheduleWeekDayDetail;
    std::string ScheduleStartDetail;
    std::string ScheduleProgramDirDetail;
    std::string ScheduleAccountReachDetail;
    std::string ScheduleSaveDetail;
    std::string ScheduleLostDetail;
    std::string RunRefusedDetail;
    std::string NewProducts;
    std::string TestMailSent;
    std::string ResetQuestion;
    std::string QuitQuestion;

    // The day name for index 0 Monday to 6 Sunday.
    const std::string& WeekDayMondayFirst(int index) const;
};

// The table with every entry at its default.
TUiTexts DefaultUiTexts();

// The one table of the run, initialised with its defaults before main runs.
extern TUiTexts UiTexts;
