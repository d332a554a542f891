// The main window's captions and item lists, all from the window texts.

#include "console/ui/uitexts.h"
#include "console/ui/velkmain.h"

#include <algorithm>

namespace {

// Each pair is a control and a pointer to one of the window texts, and the pointer is dereferenced
// only when the caption is set. Every pointer must therefore point at a String that is still alive
// at that moment, and none may be null.
void SetCaptions(std::initializer_list<std::pair<TControl*, const String*>> captions) {
    for (const auto& [control, text] : captions)
        control->SetCaption(*text);
}

// The list is cleared first, so a repeated call replaces the items rather than adding to them. The
// texts array must hold at least count strings, because nothing here checks its size.
void ReplaceItems(TStrings* items, const String* texts, int count) {
    items->Clear();
    for (int i = 0; i < count; ++i)
        items->Add(texts[i]);
}

} // namespace

// The two placement steps read the widths of captions that SetAboutCaptions has just set. They
// must therefore run after it, or the labels would be placed against the old captions.
void TKVConsole::SetUiTexts() {
    CustomizeAbout();
    SetPageCaptions();
    SetAboutCaptions();
    PlaceInfoLabels();
    PlaceLinkLabels();
    SetControlCaptions();
    SetItemLists();
}

void TKVConsole::SetPageCaptions() {
    const TUiTexts& t = UiTexts;
    // Sets the window's own caption; the list below sets the captions of its pages and labels.
    SetCaption(t.ConsoleCaption);
    // Label2 and Label3 share the username and password texts with LabelUsername and
    // LabelPassword, so each pair shows the same words.
    SetCaptions({
        {Settings, &t.SettingsTab},
        {Actions, &t.ActionsTab},
        {TabSheetMonitoredProducts, &t.MonitoredProductsTab},
        {Scheduling, &t.SchedulingTab},
        {HTMLReport, &t.HTMLReportTab},
        {LocalPatches, &t.LocalPatchesTab},
        {About, &t.AboutTab},
        {LabelUsername, &t.UsernameLabel},
        {Label2, &t.UsernameLabel},
        {LabelPassword, &t.PasswordLabel},
        {Label3, &t.PasswordLabel},
        {LabelProxyServer, &t.ProxyServerLabel},
        {LabelProxyPort, &t.ProxyPortLabel},
        {LabelSMTPServer, &t.SMTPServerLabel},
        {LabelSMTPPort, &t.SMTPPortLabel},
        {Label1, &t.MonitoredProductsTitle},
        {LabelOfDay, &t.OfDayLabel},
        {LabelTODOM, &t.OnTheLabel},
        {LabelTODOW, &t.EveryWeeklyLabel},
        {LabelTOD, &t.EveryDailyLabel},
    });
}

// Besides the About page, this also sets the two SMTP authentication labels.
void TKVConsole::SetAboutCaptions() {
    const TUiTexts& t = UiTexts;
    SetCaptions({
        {Label10, &t.LibraryCreditText},
        {LabelKVRunning, &t.RunningText},
        {LabelSMTPAuthUser, &t.SMTPAuthUserLabel},
        {LabelSMTPAuthPwd, &t.SMTPAuthPwdLabel},
        {LabelCopyright, &t.NoticeText},
        {LabelWebSite, &t.WebSiteText},
        {LabelEmail, &t.MailText},
        {LabelSysInfo, &t.SysInfoLabel},
        {LabelOSType, &t.OSTypeLabel},
        {LabelMachineName, &t.MachineNameLabel},
        {LabelCurrentUser, &t.CurrentUserLabel},
        {LabelProcNum, &t.ProcNumLabel},
    });
}

// Each value label starts 5 pixels after its caption, whatever its length.
void TKVConsole::PlaceInfoLabels() {
    // Each pair is a caption and its value label. For example, a caption at Left 10 with Width 80
    // puts its value label at 10 + 80 + 5 = 95.
    std::pair<TLabel*, TLabel*> pairs[] = {{LabelMachineName, LabelMachineInfo},
                                           {LabelCurrentUser, LabelUserInfo},
                                           {LabelOSType, LabelOSInfo},
                                           {LabelProcNum, LabelProcInfo}};
    // Only the value labels move; the captions keep their designed place.
    for (const auto& [caption, value] : pairs)
        value->SetLeft(caption->Left() + caption->Width() + 5);
}

// A link keeps its designed place unless its caption, in the fonts shown,
// would reach it.
void TKVConsole::PlaceLinkLabels() {
    // For example, a link at 120 whose caption sits at 10 with width 100 stays at 120, since
    // max(120, 114) is 120. If the caption were 115 wide, the link would move to 129.
    std::pair<TLabel*, TLabel*> pairs[] = {{LabelLabelWebSite, LabelWebSite},
                                           {LabelLabelEmail, LabelEmail}};
    for (const auto& [caption, link] : pairs)
        link->SetLeft(std::max(link->Left(), caption->Left() + caption->Width() + 4));
}

void TKVConsole::SetControlCaptions() {
    const TUiTexts& t = UiTexts;
    // The weekday boxes take WeekDayMondayFirst(0) to (6), Monday first. The addresses of those
    // results are kept, so the function must return a stored text and not a temporary.
    // StartAtGroup 0 to 5 go, in order, to the Once, Startup, Hourly, Daily, Weekly and Monthly
    // boxes.
    SetCaptions({
        {CheckBoxClearKey, &t.ClearTextCheck},
        {CheckBoxUseProxy, &t.UseProxyCheck},
        {CheckBoxEmail, &t.EmailNotifyCheck},
        {CheckBoxDownload, &t.DownloadCheck},
        {CheckBoxInstall, &t.InstallCheck},
        {CheckBoxAll, &t.AllCheck},
        {CheckBoxSince, &t.SinceCheck},
        {CheckBoxTo, &t.ToCheck},
        {CheckBoxLocalOldPatches, &t.LocalOldPatchesCheck},
        {CheckBoxEnableSched, &t.EnableCheck},
        {CheckBoxMonday, &t.WeekDayMondayFirst(0)},
        {CheckBoxThuesday, &t.WeekDayMondayFirst(1)},
        {CheckBoxWednesday, &t.WeekDayMondayFirst(2)},
        {CheckBoxThursday, &t.WeekDayMondayFirst(3)},
        {CheckBoxFriday, &t.WeekDayMondayFirst(4)},
        {CheckBoxSaturday, &t.WeekDayMondayFirst(5)},
        {CheckBoxSunday, &t.WeekDayMondayFirst(6)},
        {CheckBoxBehindFirewall, &t.BehindFirewallCheck},
        {ButtOK, &t.OkButton},
        {ButtApply, &t.ApplyButton},
        {ButtCanc, &t.CancelButton},
        {ButtHelp, &t.HelpButton},
        {BitBtnEmailSettings, &t.EmailSettingsButton},
        {BitBtnDownload, &t.DownloadSettingsButton},
        {BitBtnUpdateList, &t.UpdateListButton},
        {BitBtnRunNow, &t.RunNowButton},
        {GroupBoxConnect, &t.ConnectGroup},
        {GroupBoxProxy, &t.ProxyGroup},
        {GroupBoxEmail, &t.EmailGroup},
        {GroupBoxPatchFilter, &t.PatchFilterGroup},
        {GroupBoxOnce, &t.StartAtGroup[0]},
        {GroupBoxStartup, &t.StartAtGroup[1]},
        {GroupBoxHourly, &t.StartAtGroup[2]},
        {GroupBoxDaily, &t.StartAtGroup[3]},
        {GroupBoxWeekly, &t.StartAtGroup[4]},
        {GroupBoxMonthly, &t.StartAtGroup[5]},
        {RadioGroupViewMode, &t.SortingGroup},
        {RadioGroupSchedType, &t.SchedulingGroup},
        {RadioGroupStartAs, &t.StartAsGroup},
        {GroupBoxSMTPAuth, &t.SMTPAuthGroup},
    });
}

void TKVConsole::SetItemLists() {
    const TUiTexts& t = UiTexts;
    // The counts 4 and 6 must match the number of texts in ViewModeItem and SchedTypeItem. The
    // product tree reads this group's item index as a view number, so the order of ViewModeItem
    // must follow those view numbers.
    ReplaceItems(RadioGroupViewMode->Items(), t.ViewModeItem, 4);
    ReplaceItems(RadioGroupSchedType->Items(), t.SchedTypeItem, 6);
    SetCaptions({
        {RadioButtonLocalSys, &t.LocalSystemRadio},
        {RadioButtonOther, &t.OtherRadio},
        {RadioButtonSMTPAuthNone, &t.AuthNoneRadio},
        {RadioButtonSMTPAuthPlain, &t.AuthPlainRadio},
        {RadioButtonSMTPAuthLogin, &t.AuthLoginRadio},
    });
    // Filled Monday first like the weekday check boxes, so item 0 is Monday.
    ComboBoxDOW->Items()->Clear();
    for (int day = 0; day < 7; ++day)
        ComboBoxDOW->Items()->Add(t.WeekDayMondayFirst(day));
}
