// The settings pages are not bound to the store control by control: these two
// copy all of them at once, in the order the store's setters expect.

#include "console/settings/consoleglobals.h"
#include "console/settings/textutil.h"
#include "console/ui/numbertext.h"
#include "console/ui/velkglobals.h"
#include "console/ui/velkmain.h"
#include "platform/vcl/handlerguard.h"

#include <cstring>

namespace {

// These values are RadioGroupSchedType's item indices. Startup and Logon have no time picker, so
// SaveAccountAndSchedule stores the current time for them.
enum {
    TypeOnce = 0,
    TypeStartup = 1,
    TypeLogon = 2,
    TypeDaily = 3,
    TypeWeekly = 4,
    TypeMonthly = 5
};

struct DateParts {
    Word year = 0, month = 0, day = 0;
};

DateParts PartsOf(TDateTime value) {
    DateParts p;
    DecodeDate(value, p.year, p.month, p.day);
    return p;
}

// An index the list does not have shows no item.
int IndexOrNone(int index, int count) {
    return index >= 0 && index < count ? index : -1;
}

// Lowercased on a copy so that "LocalSys" in the store still matches "localsys"; the stored name
// itself is not changed.
String LowerAscii(const char* text) {
    String lower = text;
    ToLowerInPlace(lower.data());
    return lower;
}

} // namespace

// The four actions that start from the pages end when a field does not
// convert, with the application's display of the failed conversion.
bool TKVConsole::SavePagesOrReport() {
    // Setters called before a field that throws have already changed the store. A bad proxy port,
    // for example, leaves the user id and key saved.
    try {
        SaveToSettings(DataHandler);
        return true;
    } catch (const Exception& e) {
        Application->ShowException(e);
        return false;
    }
}

void TKVConsole::SaveToSettings(kvdatahandler& store) {
    store.SetFirewall(CheckBoxBehindFirewall->Checked() ? 1 : 0);
    store.SetUserId(EditUsername->Text().c_str());
    store.SetPassword(EditKey->Text().c_str(), CheckBoxClearKey->Checked() ? 1 : 0);
    int proxyPort = StrToInt(EditProxyPort->Text());
    store.SetProxy(CheckBoxUseProxy->Checked() ? 1 : 0, EditProxyServer->Text().c_str(), proxyPort);
    // The SMTP port is trimmed of blanks before conversion, while the proxy port is converted as
    // typed.
    int smtpPort = StrToInt(TrimBlanks(EditSMTPport->Text()));
    store.SetSmtpServer(EditSMTPserver->Text().c_str(), smtpPort);

    // With no button checked (a stored type outside 0 to 2) the stored type
    // stays.
    int auth = 0;
    char user[1024], password[1024];
    // Read only so that, with no button checked, the stored type survives. The user and password
    // read here are replaced by the edits' text.
    store.GetSmtpAuth(auth, user, password);
    if (RadioButtonSMTPAuthNone->Checked())
        auth = AuthNone;
    else if (RadioButtonSMTPAuthPlain->Checked())
        auth = AuthPlain;
    else if (RadioButtonSMTPAuthLogin->Checked())
        auth = AuthLogin;
    store.SetSmtpAuth(auth, EditSMTPAuthUser->Text().c_str(), EditSMTPAuthPwd->Text().c_str());

    SaveHandledProducts(store);

    // Both dates are stored even when their check box is off; the flags decide whether they count.
    DateParts since = PartsOf(DateTimePickerSinceDate->DateTime());
    DateParts until = PartsOf(DateTimePickerToDate->DateTime());
    store.SetDateFilter(CheckBoxSince->Checked() ? 1 : 0,
                        since.day,
                        since.month,
                        since.year,
                        CheckBoxTo->Checked() ? 1 : 0,
                        until.day,
                        until.month,
                        until.year);
    store.SetOldPatches(CheckBoxLocalOldPatches->Checked() ? 1 : 0);
    // At most two codes, mail before download. No checked box stores a count of 0.
    int codes[2];
    int count = 0;
    if (CheckBoxEmail->Checked())
        codes[count++] = ActionMail;
    if (CheckBoxDownload->Checked())
        codes[count++] = ActionDownload;
    store.SetActions(count, codes);
    SaveAccountAndSchedule(store);
    store.SetViewMode(RadioGroupViewMode->ItemIndex());
}

// Rebuilds the handled list from the checked leaves, in the tree's order.
void TKVConsole::SaveHandledProducts(kvdatahandler& store) {
    // The handled list is rebuilt from empty, so leaves unchecked since the last save drop out.
    store.ClearHandledProducts();
    std::vector<int> ids;
    TElTreeItems* items = ElTreeAvailables->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TElTreeItem* item = items->Item(i);
        // Leaves without a shown, enabled check box are skipped. Any state other than unchecked, a
        // grayed one too, counts as chosen.
        if (!item->ShowCheckBox() || !item->CheckBoxEnabled() ||
            item->CheckBoxState() == cbUnchecked)
            continue;
        // The first column holds the product id. Text that is not a number throws and ends the
        // save through SavePagesOrReport.
        int id = StrToInt(item->ColumnText()->Strings(0));
        ids.push_back(id);
        prodinfo product;
        // The id is searched among the known products. A checked id missing there still goes into
        // the selected ids but not into the handled list.
        for (int k = 0; store.GetKnownProduct(k, product) == 0; ++k) {
            if (product.id == id) {
                store.AddHandledProduct(product);
                break;
            }
        }
    }
    store.SetSelectedIds(static_cast<int>(ids.size()), ids.data());
}

void TKVConsole::SaveAccountAndSchedule(kvdatahandler& store) {
    TDateTime now = Now();
    Word year, month, day, hour, minute, second, msec;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, msec);
    // DayOfWeek gives Sunday 1 to Saturday 7, so Sunday gives (1 + 5) % 7 = 6 and Monday gives (2
    // + 5) % 7 = 0.
    int weekDay = (DayOfWeek(now) + 5) % 7; // Monday 0 to Sunday 6
    int monthDay = day;
    int type = RadioGroupSchedType->ItemIndex();
    TDateTimePicker* timePicker = nullptr;
    switch (type) {
    case TypeOnce:
        timePicker = OnceTime;
        // Only "Once" takes its date from the page; every other type stores today's date.
        DecodeDate(OnceDate->DateTime(), year, month, day);
        break;
    case TypeDaily:
        timePicker = DailyTime;
        break;
    case TypeWeekly:
        timePicker = WeeklyTime;
        // With no day chosen the index is -1 and is stored as it stands.
        weekDay = ComboBoxDOW->ItemIndex();
        break;
    case TypeMonthly:
        timePicker = MonthlyTime;
        monthDay = LeadingNumber16(EditDOM->Text());
        break;
    default:
        break;
    }
    // Types without a picker keep the current hour and minute. Seconds are never stored.
    if (timePicker)
        DecodeTime(timePicker->DateTime(), hour, minute, second, msec);
    StoredSchedule schedule;
    schedule.enabled = CheckBoxEnableSched->Checked() ? 1 : 0;
    schedule.type = type;
    schedule.hour = hour;
    schedule.minute = minute;
    schedule.day = day;
    schedule.month = month;
    schedule.year = year;
    // The day boxes are stored for every type as they stand; only "Daily" uses
    // them.
    std::array<TCheckBox*, 7> dayBoxes = DayBoxes();
    for (int i = 0; i < 7; ++i)
        schedule.dayFlags[i] = dayBoxes[i]->Checked() ? 1 : 0;
    schedule.weekDay = weekDay;
    schedule.monthDay = monthDay;
    bool localSystem = RadioButtonLocalSys->Checked();
    // "localsys" marks the local-system account and clears the stored password. ApplyToScheduler
    // and LoadSchedule test for this marker.
    schedule.user = localSystem ? String("localsys") : EditUser->Text();
    schedule.password = localSystem ? String() : EditPassword->Text();
    store.SetSchedule(schedule);
}

// The Daily box's day check boxes, Monday first.
std::array<TCheckBox*, 7> TKVConsole::DayBoxes() const {
    // Index 0 is Monday and 6 is Sunday, the same order as dayFlags and the weekDay computed on
    // saving.
    return {CheckBoxMonday,
            CheckBoxThuesday,
            CheckBoxWednesday,
            CheckBoxThursday,
            CheckBoxFriday,
            CheckBoxSaturday,
            CheckBoxSunday};
}

void TKVConsole::LoadFromSettings(kvdatahandler& store) {
    // A date that cannot be built falls back to this value. Time() carries no date part, so such a
    // date shows the TDateTime zero day.
    TDateTime fallback = Time();
    char text[1024];
    store.GetUserId(text);
    EditUsername->SetText(text);
    int showInClear = 0;
    store.GetPassword(text, showInClear);
    EditKey->SetText(text);
    // Only a stored 1 shows the key in clear.
    CheckBoxClearKey->SetChecked(showInClear == 1);
    unsigned char firewall = 0;
    store.GetFirewall(firewall);
    CheckBoxBehindFirewall->SetChecked(firewall != 0);

    int useProxy = 0, proxyPort = 0;
    store.GetProxy(useProxy, text, proxyPort);
    CheckBoxUseProxy->SetChecked(useProxy != 0);
    EditProxyServer->SetText(text);
    EditProxyPort->SetText(IntToStr(proxyPort));
    // The proxy controls are disabled after every load, whatever the stored use flag says.
    for (TControl* control : {static_cast<TControl*>(CheckBoxUseProxy),
                              static_cast<TControl*>(EditProxyServer),
                              static_cast<TControl*>(EditProxyPort)})
        control->SetEnabled(false);

    int smtpPort = 0;
    store.GetSmtpServer(text, smtpPort);
    EditSMTPserver->SetText(text);
    EditSMTPport->SetText(IntToStr(smtpPort));
    int auth = 0;
    char password[1024];
    store.GetSmtpAuth(auth, text, password);
    TRadioButton* authButtons[3] = {
        RadioButtonSMTPAuthNone, RadioButtonSMTPAuthPlain, RadioButtonSMTPAuthLogin};
    // A type outside 0 to 2 checks no button, so SaveToSettings keeps the stored type.
    if (auth >= 0 && auth <= 2)
        authButtons[auth]->SetChecked(true);
    EditSMTPAuthUser->SetText(text);
    EditSMTPAuthPwd->SetText(password);

    BuildProductTree();
    LoadDateFilter(store, fallback);
    CheckBoxLocalOldPatches->SetChecked(store.GetOldPatches() != 0);

    // Both boxes are cleared first, so a code that is absent or unknown leaves its box unchecked.
    CheckBoxEmail->SetChecked(false);
    CheckBoxDownload->SetChecked(false);
    int codes[2] = {0, 0};
    int count = 0;
    store.GetActions(count, codes);
    for (int i = 0; i < count && i < 2; ++i) {
        if (codes[i] == ActionMail)
            CheckBoxEmail->SetChecked(true);
        else if (codes[i] == ActionDownload)
            CheckBoxDownload->SetChecked(true);
    }
    LoadSchedule(store, fallback);
    RadioGroupViewMode->SetItemIndex(
        IndexOrNone(store.GetViewMode(), RadioGroupViewMode->Items()->Count()));
}

void TKVConsole::LoadDateFilter(kvdatahandler& store, TDateTime fallback) {
    unsigned char sinceOn = 0, untilOn = 0;
    int sinceDay, sinceMonth, sinceYear, untilDay, untilMonth, untilYear;
    store.GetDateFilter(
        sinceOn, sinceDay, sinceMonth, sinceYear, untilOn, untilDay, untilMonth, untilYear);
    TDateTime since, until;
    // If either date cannot be built, both pickers get the fallback, even when the other date was
    // valid.
    if (!TryEncodeDate(sinceYear, sinceMonth, sinceDay, since) ||
        !TryEncodeDate(untilYear, untilMonth, untilDay, until)) {
        since = fallback;
        until = fallback;
    }
    DateTimePickerSinceDate->SetDateTime(since);
    DateTimePickerToDate->SetDateTime(until);
    // With neither bound on, "All" is checked and both pickers are disabled. Their dates are still
    // set so that turning a bound on shows a value.
    if (!sinceOn && !untilOn) {
        CheckBoxAll->SetChecked(true);
        CheckBoxSince->SetChecked(false);
        DateTimePickerSinceDate->SetEnabled(false);
        CheckBoxTo->SetChecked(false);
        DateTimePickerToDate->SetEnabled(false);
        return;
    }
    CheckBoxAll->SetChecked(false);
    CheckBoxSince->SetChecked(sinceOn != 0);
    DateTimePickerSinceDate->SetEnabled(sinceOn != 0);
    CheckBoxTo->SetChecked(untilOn != 0);
    DateTimePickerToDate->SetEnabled(untilOn != 0);
}

void TKVConsole::LoadSchedule(kvdatahandler& store, TDateTime fallback) {
    StoredSchedule s = store.Schedule();

    CheckBoxEnableSched->SetEnabled(SchedulerAvailable == 1);
    {
        DetachedHandler detached(CheckBoxEnableSched->OnClick);
        // The box is checked only when the scheduler is available and the stored schedule is
        // enabled.
        CheckBoxEnableSched->SetChecked(SchedulerAvailable == 1 && s.enabled != 0);
    }
    RadioGroupSchedType->SetItemIndex(IndexOrNone(s.type, RadioGroupSchedType->Items()->Count()));

    String account = LowerAscii(s.user.c_str());
    if (account == "localsys") {
        RadioButtonLocalSys->SetChecked(true);
        EditUser->SetText("");
        EditPassword->SetText("");
    } else {
        RadioButtonOther->SetChecked(true);
        EditUser->SetText(s.user); // account names are case-sensitive here
        EditPassword->SetText(s.password);
    }
    // This runs after the account buttons are set, so the user fields' state matches the loaded
    // account.
    EnableScheduleControls();

    TDateTime time, date;
    // A bad time or a bad date puts the fallback into both, so each picker falls back together.
    if (!TryEncodeTime(s.hour, s.minute, 0, 0, time) ||
        !TryEncodeDate(s.year, s.month, s.day, date)) {
        time = fallback;
        date = fallback;
    }
    OnceTime->SetDateTime(time);
    OnceDate->SetDateTime(date);
    DailyTime->SetDateTime(time);
    std::array<TCheckBox*, 7> dayBoxes = DayBoxes();
    for (int i = 0; i < 7; ++i)
        dayBoxes[i]->SetChecked(s.dayFlags[i] == 1);
    WeeklyTime->SetDateTime(time);
    ComboBoxDOW->SetItemIndex(IndexOrNone(s.weekDay, ComboBoxDOW->Items()->Count()));
    MonthlyTime->SetDateTime(time);
    // The stored month day is shown as a number without a range check. CheckSchedule reads this
    // text on the next Apply.
    EditDOM->SetText(IntToStr(s.monthDay));
}
