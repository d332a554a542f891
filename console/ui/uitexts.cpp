/*
 * Fills the console's text table with its built-in values. DefaultUiTexts starts from a
 * default-constructed TUiTexts and runs ten setters, each writing its own group of fields, and the
 * global UiTexts is initialised from that result before main. The network addresses and the
 * notice, web site, mail and credit lines come from UiDefaults, and three file names come from the
 * included program-file constants. WeekDayMondayFirst maps the Monday-first day numbers of the
 * schedule code onto the Sunday-first WeekDay array.
 */
#include "console/ui/uitexts.h"

#include "console/settings/programfiles.h"
#include "console/ui/uidefaults.h"

#include <iterator>

namespace {

void SetLists(TUiTexts& t) {
    // Order matters: each position is a product-tree image index, so type 0 uses image 0 and
    // OsName[0] uses image 9.
    const char* types[] = {"Web Servers",
                           "Mail Servers",
                           "Firewalls/Web caching",
                           "Database Servers",
                           "Network Management",
                           "Terminal Servers",
                           "Operating Systems"};
    const char* oses[] = {"Windows NT 3.51",
                          "Windows NT 4",
                          "Windows 2000",
                          "Netware",
                          "Solaris",
                          "Linux",
                          "FreeBSD"};
    // Relative paths, in the form HelpPageUrl appends after the directory URL and a slash.
    const char* help[] = {"help/generalsettings.htm",
                          "help/actions.htm",
                          "help/monitoredproducts.htm",
                          "help/scheduling.htm",
                          "help/lastreport.htm",
                          "help/localpatches.htm",
                          "help/about.htm"};
    // Unlike the two lists above, the help list is checked at compile time: a page count other
    // than seven stops the build.
    static_assert(std::size(help) == PageCount, "a help page for each page");
    // The 7 matches the sizes of types, oses, ProductType and OsName; changing the length of one
    // list means changing this count.
    for (int i = 0; i < 7; ++i) {
        t.ProductType[i] = types[i];
        t.OsName[i] = oses[i];
    }
    for (int i = 0; i < PageCount; ++i)
        t.HelpPage[i] = help[i];
    // Index 0 is image 7 and index 1 is image 8.
    t.LanguageCode[0] = "it";
    t.LanguageCode[1] = "enus";
}

// Network addresses are copied from UiDefaults and the patch-list, known-products and
// handled-products names from the program-file constants; the other file names are literals here.
void SetAddresses(TUiTexts& t) {
    t.HomePageAddress = UiDefaults::HomePageAddress;
    t.SupportMailAddress = UiDefaults::SupportMailAddress;
    t.ServiceQueryUrl = UiDefaults::ServiceQueryUrl;
    t.TestQueryUrl = UiDefaults::TestQueryUrl;
    t.PatchListFile = PatchListFileName;
    t.PatchListBaseFile = "patchlist.base";
    t.KnownProductsFile = KnownProductsFileName;
    t.HandledProductsFile = HandledProductsFileName;
    t.CustomisationNumber = 1;
    t.LogoFile = "logo.jpg";
    t.CustomFile = "custom.dat";
}

// The seven tab captions list the pages in the same sequence as the help pages.
void SetPageCaptions(TUiTexts& t) {
    t.ConsoleCaption = "Korvane Console";
    t.EmailSettingsCaption = "Email Settings";
    t.DownloadSettingsCaption = "Download Settings";
    t.SettingsTab = "Genderal Settings";
    t.ActionsTab = "Actions";
    t.MonitoredProductsTab = "Monitored Products";
    t.SchedulingTab = "Scheduling";
    t.HTMLReportTab = "Latest Report";
    t.LocalPatchesTab = "Local Patches";
    t.AboutTab = "About";
    t.UsernameLabel = "Username";
    t.PasswordLabel = "Password";
    t.ProxyServerLabel = "Proxy Server";
    t.ProxyPortLabel = "Proxy Port";
    t.SMTPServerLabel = "SMTP Server";
    t.SMTPPortLabel = "SMTP Port";
    t.MonitoredProductsTitle = "Monitored Products";
    t.OfDayLabel = "of";
    t.OnTheLabel = "on the";
    // The weekly and daily labels hold the same word but are separate fields, so each can be
    // replaced on its own.
    t.EveryWeeklyLabel = "every";
    t.EveryDailyLabel = "every";
}

// MailText, WebSiteText and NoticeText are the values the splash screen copies into its labels
// when it is built.
void SetAboutCaptions(TUiTexts& t) {
    t.LibraryCreditText = UiDefaults::LibraryCreditText;
    t.SysInfoLabel = "System informations";
    t.OSTypeLabel = "OS Type :";
    t.MachineNameLabel = "Machine name :";
    t.CurrentUserLabel = "Current user :";
    t.ProcNumLabel = "Processors number :";
    t.UnknownText = "Unknown";
    t.FromLabel = "From";
    t.ToLabel = "To";
    t.DownloadHomeDirLabel = "Download home directory";
    t.MailText = UiDefaults::MailText;
    t.WebSiteText = UiDefaults::WebSiteText;
    t.NoticeText = UiDefaults::NoticeText;
    t.CustomizedByText = "Customized by Brastel s.r.l. for";
    t.RunningText = "Wait for Korvane to complete all the opeations ...";
    t.SMTPAuthUserLabel = "Username";
    t.SMTPAuthPwdLabel = "Password";
}

void SetCheckCaptions(TUiTexts& t) {
    t.ClearTextCheck = "Clear text";
    t.UseProxyCheck = "Use Proxy";
    t.EmailNotifyCheck = "Email notify";
    t.DownloadCheck = "Download";
    t.InstallCheck = "Install";
    t.AllCheck = "All";
    t.SinceCheck = "Since";
    t.ToCheck = "To";
    t.LocalOldPatchesCheck = "Consider also all not treated local patches";
    t.EnableCheck = "Enable";
    t.BehindFirewallCheck = "I'm behind a firewall";
}

void SetButtonCaptions(TUiTexts& t) {
    t.OkButton = "Ok";
    t.YesButton = "Yes";
    t.NoButton = "No";
    t.CancelButton = "Cancel";
    t.ApplyButton = "Apply";
    t.HelpButton = "Help";
    t.EmailSettingsButton = "Email Settings";
    t.DownloadSettingsButton = "Download Settings";
    t.UpdateListButton = "Update List";
    t.RunNowButton = "Run Now !";
    t.AddButton = "Add";
    t.RemoveButton = "Remove";
    t.TestButton = "Test";
}

void SetGroupCaptions(TUiTexts& t) {
    t.ConnectGroup = " Connection settings ";
    t.ProxyGroup = " Proxy settings ";
    t.EmailGroup = " Email settings ";
    t.PatchFilterGroup = " Cosidered patches ";
    // Each of the six StartAtGroup entries gets the same caption.
    for (std::string& s : t.StartAtGroup)
        s = " Start at ";
    t.SMTPAuthGroup = " SMTP Authentication ";
    t.SortingGroup = " Sorting ";
    t.SchedulingGroup = " Scheduling ";
    t.StartAsGroup = " Start as ";
}

void SetItemCaptions(TUiTexts& t) {
    const char* views[] = {"Type", "OS/Platform", "Company", "Name"};
    // The six type names follow the order of the ScheduleType values in the trigger builder, from
    // Once 0 to Monthly 5.
    const char* types[] = {"Once", "Startup", "Logon", "Daily", "Weekly", "Monthly"};
    // WeekDayBit numbers days from Monday, so code that pairs names with scheduler bits has to go
    // through WeekDayMondayFirst instead of indexing this array.
    const char* days[] = {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 4; ++i)
        t.ViewModeItem[i] = views[i];
    for (int i = 0; i < 6; ++i)
        t.SchedTypeItem[i] = types[i];
    for (int i = 0; i < 7; ++i)
        t.WeekDay[i] = days[i];
    t.LocalSystemRadio = "Local System";
    t.OtherRadio = "Other";
    // The authentication choices None, Plain and Login follow TestMailSettings::auth's values 0, 1
    // and any other value.
    t.AuthNoneRadio = "None";
    t.AuthPlainRadio = "Plain";
    t.AuthLoginRadio = "Login";
}

// The dialog titles and the loading and validation messages; each Title entry pairs with the
// Detail entry of the same prefix.
void SetLoadMessages(TUiTexts& t) {
    t.InformationText = "Information";
    t.WarningText = "Warning";
    t.ErrorText = "Error";
    t.NotValidValue = "Not a valid value ";
    t.AgentRunError = "Error while running agent";
    t.OpenError = "Unable to open";
    t.SchedulerAccessTitle = "Unable to access Task Scheduler";
    t.SchedulerAccessDetail =
        "An error occurred while trying to access Windows Task Scheduler. In order to schedule "
        "update jobs you require IE4 or greater or Windows 2000/ME/98 and you must have rights "
        "to access the task scheduler.";
    t.SmtpPortMissing = "SMTP port not specified";
    // Names 25, the same port TestMailSettings starts with.
    t.SmtpPortAssumed = "Standard SMTP port number (25) will be assumed";
    t.SmtpPortInvalid = "SMTP port not valid";
    // The stated range 1 to 65535 is the full TCP port range.
    t.SmtpPortRange = "Mail server port out of range (1-65535)";
    t.ProductListError = "Error while downloading product list";
    t.SettingsLoadTitle = "Unable to load settings";
    t.SettingsLoadDetail = "Default values restored.";
    t.KnownListLoadTitle = "Unable to load application list";
    t.KnownListLoadDetail = "List must be reloaded.";
    t.HandledListLoadTitle = "Unable to load selected application list";
    t.HandledListLoadDetail = "Applications must be reselected.";
}

void SetActionMessages(TUiTexts& t) {
    // The test-mail handler shows MailAdvice for every mail-sender failure, whether the sender
    // could not start or ended with a non-zero status.
    t.MailAdvice = "An error occurred during message transmission. Check your internet "
                   "connection, the SMTP server IP address and port, the SMTP authentication "
                   "type and credentials. ";
    t.MailServerMissingTitle = "Mail server not specified";
    t.MailServerMissingDetail = "Before sending emails you have to specify a valid SMTP server.";
    t.MailSenderMissingTitle = "Mail sender not specified";
    t.MailSenderMissingDetail = "Before sending emails you have to specify a mail sender address.";
    t.TooManyDestTitle = "Too many mail destinations specified";
    t.TooManyDestDetail = "The maximum number of destinations has been reached. Only first "
                          "addresses will be processed";
    t.ResetFailedTitle = "Reset failed";
    t.ResetFailedDetail = "Cannot reset the local patch list";
    t.LocalSysScheduleTitle = "Unable to schedule";
    t.LocalSysScheduleDetail = "Korvane cannot access the task schedule using Local System "
                               "account. To use this kind of schedule you have to be an "
                               "Administrator";
    t.AccountScheduleTitle = "Unable to schedule";
    t.AccountScheduleDetail = "Korvane cannot access the task schedule using the supplied "
                              "account. Check the current log on user account rights and the "
                              "supplied account data";
    // Holds one %s for the rejected month-day text; like the other schedule details, it ends by
    // saying the job was kept.
    t.ScheduleMonthDayDetail = "The day of the month \"%s\" is not a day from 1 to 31. The "
                               "scheduled job was kept.";
    t.ScheduleDailyDaysDetail = "No day is ticked for the daily schedule. The scheduled job was "
                                "kept.";
    t.ScheduleWeekDayDetail = "No day of the week is chosen for the weekly schedule. The "
                              "scheduled job was kept.";
    t.ScheduleStartDetail = "The start date or time of the schedule is not valid. The "
                            "scheduled job was kept.";
    t.ScheduleProgramDirDetail = "The program directory \"%s\" cannot be scheduled: its name "
                                 "must be valid UTF-8 and the path of agent.bat at most 255 "
                                 "characters long. The scheduled job was kept.";
    // Three %s places, filled in order with the account, a verb and a quoted name.
    t.ScheduleAccountReachDetail = "The account \"%s\" cannot %s \"%s\", which the job needs. "
                                   "The scheduled job was kept.";
    // ScheduleSaveDetail and ScheduleLostDetail wrap a whole message in their %s and differ only
    // in whether the old job survives.
    t.ScheduleSaveDetail = "%s The scheduled job was kept.";
    t.ScheduleLostDetail = "%s No job is scheduled now.";
    // Completes a sentence from its single %s.
    t.RunRefusedDetail = "Korvane %s.";
    t.NewProducts = "New product availables !";
    t.TestMailSent = "The test message has been sent.";
    t.ResetQuestion = "The patches local list will be cleared. Are you sure ?";
    t.QuitQuestion = "All changes wiil be lost. Quit anyway ?";
}

} // namespace

// Adds one and wraps at seven: index 0 gives WeekDay[1] "Monday", 5 gives WeekDay[6] "Saturday",
// and 6 gives 7 % 7 = 0, "Sunday". The index is meant to be 0 to 6.
const std::string& TUiTexts::WeekDayMondayFirst(int index) const {
    return WeekDay[(index + 1) % 7];
}

// The setters write separate fields, so their order does not change the result. A new string field
// left out of every setter stays empty.
TUiTexts DefaultUiTexts() {
    TUiTexts t;
    SetLists(t);
    SetAddresses(t);
    SetPageCaptions(t);
    SetAboutCaptions(t);
    SetCheckCaptions(t);
    SetButtonCaptions(t);
    SetGroupCaptions(t);
    SetItemCaptions(t);
    SetLoadMessages(t);
    SetActionMessages(t);
    return t;
}

// Set during the dynamic initialisation of this file's globals, so code that runs before main from
// another file may still see the table unfilled.
TUiTexts UiTexts = DefaultUiTexts();
