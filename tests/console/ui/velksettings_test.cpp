// The settings pages: the store copied into the controls and back, the
// handlers that keep dependent controls consistent, and the port checks.

#include "consolefixture.h"

#include "console/settings/kvparameters.h"
#include "platform/vcl/qtbridge.h"

#include <QLineEdit>
#include <QListWidget>
#include <functional>

namespace {

// Mirrors the eight values that GetDateFilter fills: the since and until on-flags, then day, month
// and year for each date.
struct Filter {
    unsigned char sinceOn, untilOn;
    int sd, sm, sy, ud, um, uy;
};

// Value-initialises the Filter, so any field the store leaves alone reads as zero rather than
// garbage.
Filter StoredFilter() {
    Filter f{};
    DataHandler.GetDateFilter(f.sinceOn, f.sd, f.sm, f.sy, f.untilOn, f.ud, f.um, f.uy);
    return f;
}

std::string Repeat(const std::string& piece, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

// Truncates to whole days. Only a value whose day part is 0 passes, that is a bare time of day on
// 30 December 1899, the TDateTime epoch.
bool IsDayZero(TDateTime value) {
    return static_cast<int>(value.Val()) == 0;
}

class VelkSettingsTest : public ConsoleTest {
  protected:
    // Every test starts with freshly built windows, and `w` caches the main console for short
    // access.
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        w = KVConsole;
    }
    // Loads the store into the pages and saves the pages back.
    void RoundTrip() {
        // Load and then save, so a stored value reaches the file only as the pages turned it into
        // controls and back.
        w->LoadFromSettings(DataHandler);
        w->SaveToSettings(DataHandler);
    }
    TKVConsole* w = nullptr;
    // Collects the text and type of each message dialog raised while the fixture lives; the tests
    // read these back to check which warnings appeared.
    MessageLog log;
};

// With the default store, mail auth is off, so its user field is disabled. Mail is off, so the
// e-mail settings button is disabled. Schedule type 0 shows the run-once group, and nothing is
// reported.
TEST_F(VelkSettingsTest, DefaultsShowAsTheAdministratorExpects) {
    EXPECT_EQ(w->EditUsername->Text(), "");
    EXPECT_FALSE(w->CheckBoxClearKey->Checked());
    EXPECT_EQ(w->EditKey->PasswordChar(), '*');
    EXPECT_EQ(TrimBlanks(w->EditSMTPport->Text()), "25");
    EXPECT_TRUE(w->RadioButtonSMTPAuthNone->Checked());
    EXPECT_FALSE(w->EditSMTPAuthUser->Enabled());
    EXPECT_TRUE(w->CheckBoxSince->Checked());
    EXPECT_TRUE(w->DateTimePickerSinceDate->Enabled());
    EXPECT_FALSE(w->CheckBoxTo->Checked());
    EXPECT_FALSE(w->DateTimePickerToDate->Enabled());
    EXPECT_FALSE(w->CheckBoxAll->Checked());
    EXPECT_FALSE(w->CheckBoxEmail->Checked());
    EXPECT_FALSE(w->BitBtnEmailSettings->Enabled());
    EXPECT_FALSE(w->CheckBoxDownload->Checked());
    EXPECT_FALSE(w->CheckBoxEnableSched->Checked());
    EXPECT_EQ(w->RadioGroupSchedType->ItemIndex(), 0);
    EXPECT_TRUE(w->GroupBoxOnce->Visible());
    EXPECT_TRUE(w->RadioButtonLocalSys->Checked());
    EXPECT_EQ(w->ComboBoxDOW->ItemIndex(), 0);
    EXPECT_EQ(w->EditDOM->Text(), "1");
    EXPECT_EQ(w->RadioGroupViewMode->ItemIndex(), 0);
    EXPECT_FALSE(w->CheckBoxInstall->Enabled());
    EXPECT_TRUE(log.messages.empty());
}

// 31 February does not exist. The test expects every picker to fall back to day zero, and hour 24
// to be brought back under 24 when saved.
TEST_F(VelkSettingsTest, InvalidDatesFallBackToTheTimeOfDay) {
    DataHandler.SetDateFilter(1, 31, 2, 2026, 1, 1, 3, 2026);
    StoredSchedule s = DataHandler.Schedule();
    s.hour = 24;
    DataHandler.SetSchedule(s);
    RoundTrip();
    EXPECT_TRUE(IsDayZero(w->DateTimePickerSinceDate->DateTime()));
    EXPECT_TRUE(IsDayZero(w->DateTimePickerToDate->DateTime()));
    EXPECT_TRUE(IsDayZero(w->OnceDate->DateTime()));
    Filter f = StoredFilter();
    // Day zero saves as 30/12/1899, so the stored filter holds that date for both ends instead of
    // the dates it was given.
    EXPECT_EQ(std::vector<int>({f.sd, f.sm, f.sy, f.ud, f.um, f.uy}),
              std::vector<int>({30, 12, 1899, 30, 12, 1899}));
    StoredSchedule saved = DataHandler.Schedule();
    EXPECT_EQ(std::vector<int>({saved.day, saved.month, saved.year}),
              std::vector<int>({30, 12, 1899}));
    EXPECT_LT(saved.hour, 24);
}

// With both filters off, All is checked and the pickers are disabled. Unchecking All turns neither
// filter back on, and the save keeps the until date (day 2) although the filter is off. Checking
// To then clears All.
TEST_F(VelkSettingsTest, NeitherFilterMeansAllAndAllIsDerived) {
    DataHandler.SetDateFilter(0, 1, 1, 2026, 0, 2, 2, 2026);
    w->LoadFromSettings(DataHandler);
    EXPECT_TRUE(w->CheckBoxAll->Checked());
    EXPECT_FALSE(w->DateTimePickerSinceDate->Enabled());
    w->CheckBoxAll->SetChecked(false);
    EXPECT_FALSE(w->CheckBoxSince->Checked());
    EXPECT_FALSE(w->CheckBoxTo->Checked());
    w->SaveToSettings(DataHandler);
    Filter f = StoredFilter();
    EXPECT_EQ(f.sinceOn, 0);
    EXPECT_EQ(f.untilOn, 0);
    EXPECT_EQ(f.ud, 2);
    w->LoadFromSettings(DataHandler);
    EXPECT_TRUE(w->CheckBoxAll->Checked());
    w->CheckBoxTo->SetChecked(true);
    EXPECT_FALSE(w->CheckBoxAll->Checked());
    EXPECT_TRUE(w->DateTimePickerToDate->Enabled());
}

TEST_F(VelkSettingsTest, AccountAndActionsRoundTrips) {
    // Each case gives the stored account, whether the Other account radio ends up checked, the
    // text shown in EditUser, and the account and password saved back.
    struct {
        const char* stored;
        bool other;
        const char* shown;
        const char* saved;
        const char* savedPassword;
    } cases[] = {
        {"Admin", true, "Admin", "Admin", "secret"}, // account names keep their case
        {"LocalSys", false, "", "localsys", ""},
        {"localsys", false, "", "localsys", ""},
    };
    for (const auto& c : cases) {
        StoredSchedule s = DataHandler.Schedule();
        s.user = c.stored;
        s.password = "secret";
        DataHandler.SetSchedule(s);
        RoundTrip();
        EXPECT_EQ(w->RadioButtonOther->Checked(), c.other) << c.stored;
        EXPECT_EQ(w->EditUser->Text(), c.shown) << c.stored;
        StoredSchedule saved = DataHandler.Schedule();
        EXPECT_EQ(saved.user, c.saved);
        EXPECT_EQ(saved.password, c.savedPassword);
    }
    // Stored in the order download then mail; after the round trip the store holds mail first, so
    // the saved order does not follow the stored one.
    int codes[2] = {ActionDownload, ActionMail};
    DataHandler.SetActions(2, codes);
    RoundTrip();
    EXPECT_TRUE(w->CheckBoxEmail->Checked());
    EXPECT_TRUE(w->CheckBoxDownload->Checked());
    EXPECT_TRUE(w->BitBtnDownload->Enabled());
    int count = 0;
    DataHandler.GetActions(count, codes);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(codes[0], ActionMail);
    EXPECT_EQ(codes[1], ActionDownload);
}

TEST_F(VelkSettingsTest, ScheduleTypesSaveTheirOwnValues) {
    Word year, month, day;
    DecodeDate(Now(), year, month, day);
    // DayOfWeek counts Sunday as 1. Adding 5 modulo 7 gives a Monday-based index: Monday 2 becomes
    // 0 and Sunday 1 becomes 6. This matches the day flags checked below.
    int todayWeekDay = (DayOfWeek(Now()) + 5) % 7;
    struct {
        int type;
        const char* dom;
        int weekIndex;
        int monthDay;
        int weekDay;
    } cases[] = {
        {5, "15abc", 0, 15, todayWeekDay},
        {5, "", 0, 0, todayWeekDay},
        {5, "-1", 0, 65535, todayWeekDay},
        {4, "9", 4, day, 4},
    };
    for (const auto& c : cases) {
        w->RadioGroupSchedType->SetItemIndex(c.type);
        w->EditDOM->SetText(c.dom);
        w->ComboBoxDOW->SetItemIndex(c.weekIndex);
        w->SaveToSettings(DataHandler);
        StoredSchedule s = DataHandler.Schedule();
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.monthDay, c.monthDay) << c.dom;
        EXPECT_EQ(s.weekDay, c.weekDay) << c.dom;
        EXPECT_EQ(s.year, year);
    }
    // Type 3 swaps the run-once group for the daily group.
    w->RadioGroupSchedType->SetItemIndex(3);
    EXPECT_TRUE(w->GroupBoxDaily->Visible());
    EXPECT_FALSE(w->GroupBoxOnce->Visible());
    w->CheckBoxMonday->SetChecked(true);
    w->CheckBoxSunday->SetChecked(true);
    w->DailyTime->SetDateTime(EncodeTime(6, 30, 15, 0));
    w->SaveToSettings(DataHandler);
    StoredSchedule s = DataHandler.Schedule();
    // The flags run Monday to Sunday, so Monday and Sunday set the first and last entries. Seconds
    // (15) are not saved.
    EXPECT_EQ(std::vector<int>(s.dayFlags, s.dayFlags + 7),
              std::vector<int>({1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(s.hour, 6);
    EXPECT_EQ(s.minute, 30);
}

// With no scheduler, the load must leave the enable box off and disabled even though the store
// says enabled. The save then writes enabled 0 back.
TEST_F(VelkSettingsTest, SchedulingUnavailableKeepsTheBoxOff) {
    StoredSchedule s = DataHandler.Schedule();
    s.enabled = 1;
    DataHandler.SetSchedule(s);
    SchedulerAvailable = 0;
    RoundTrip();
    EXPECT_FALSE(w->CheckBoxEnableSched->Enabled());
    EXPECT_FALSE(w->CheckBoxEnableSched->Checked());
    EXPECT_FALSE(w->RadioGroupSchedType->Enabled());
    EXPECT_EQ(DataHandler.Schedule().enabled, 0);
    SchedulerAvailable = 1;
    s.enabled = 1;
    DataHandler.SetSchedule(s);
    // Once the scheduler is available, the stored enabled flag shows again. The local system
    // account keeps EditUser disabled.
    w->LoadFromSettings(DataHandler);
    EXPECT_TRUE(w->CheckBoxEnableSched->Checked());
    EXPECT_TRUE(w->RadioGroupSchedType->Enabled());
    EXPECT_TRUE(w->RadioButtonLocalSys->Enabled());
    EXPECT_FALSE(w->EditUser->Enabled());
}

// Nonstandard values must survive a load and a save: SMTP port 8080, the proxy with its host and
// port 3128, and login auth. No warning may appear on the way.
TEST_F(VelkSettingsTest, PortsAndProxyComeBackUnchanged) {
    DataHandler.SetSmtpServer("mail.example.org", 8080);
    DataHandler.SetProxy(1, "proxy.example.org", 3128);
    DataHandler.SetSmtpAuth(AuthLogin, "mailer", "pw");
    RoundTrip();
    EXPECT_EQ(TrimBlanks(w->EditSMTPport->Text()), "8080");
    EXPECT_TRUE(w->EditSMTPAuthUser->Enabled());
    EXPECT_FALSE(w->EditProxyPort->Enabled());
    int useProxy = 0, port = 0, smtpPort = 0, auth = 0;
    char server[1024], user[1024], password[1024];
    DataHandler.GetProxy(useProxy, server, port);
    EXPECT_EQ(useProxy, 1);
    EXPECT_STREQ(server, "proxy.example.org");
    EXPECT_EQ(port, 3128);
    DataHandler.GetSmtpServer(server, smtpPort);
    EXPECT_EQ(smtpPort, 8080);
    DataHandler.GetSmtpAuth(auth, user, password);
    EXPECT_EQ(auth, AuthLogin);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(VelkSettingsTest, SmtpPortCheckOnEveryChange) {
    struct {
        const char* typed;
        const char* message; // nullptr: none
        int type;
    } cases[] = {
        {"65535", nullptr, 0},
        {"65536", "Mail server port out of range (1-65535)", MsgWarning},
        {"0", "Mail server port out of range (1-65535)", MsgWarning},
        {"1 2", "SMTP port not valid", MsgError},
        {"", "SMTP port not specified", MsgWarning},
    };
    for (const auto& c : cases) {
        // Starts from a valid port other than 25, so that typing the case's text is always a real
        // change. After a failing case the edit holds 25, and the next case still fires. The log
        // is cleared after this, so only the typed text's messages count.
        w->EditSMTPport->SetText("2525");
        log.messages.clear();
        log.types.clear();
        // The check runs on each change of the text. 65535 is the upper bound and passes. 0 and
        // 65536 are range warnings, "1 2" is an error, and an empty field is a warning.
        w->EditSMTPport->SetText(c.typed);
        if (!c.message) {
            EXPECT_TRUE(log.messages.empty()) << c.typed;
            continue;
        }
        ASSERT_EQ(log.messages.size(), 1u) << c.typed;
        EXPECT_EQ(log.messages[0],
                  std::string(c.message) + "\n\nStandard SMTP port number (25) will be assumed");
        EXPECT_EQ(log.types[0], c.type);
        // Each rejected port is replaced by the standard 25 in the field itself.
        EXPECT_EQ(TrimBlanks(w->EditSMTPport->Text()), "25") << c.typed;
    }
}

// The proxy port is checked only on leaving the field. A bad value raises one error, moves the
// console back to page 0, and leaves the typed text in place for correction.
TEST_F(VelkSettingsTest, ProxyPortCheckWhenLeavingTheField) {
    w->EditProxyPort->SetText("80a");
    w->Console->SetActivePageIndex(2);
    w->EditProxyPort->OnExit(w->EditProxyPort);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Not a valid value ");
    EXPECT_EQ(log.types[0], MsgError);
    EXPECT_EQ(w->Console->ActivePageIndex(), 0);
    EXPECT_EQ(w->EditProxyPort->Text(), "80a");
}

// Clear text removes the mask character, and the save stores the show flag as 1. Unchecking
// restores the '*' mask.
TEST_F(VelkSettingsTest, ClearTextShowsThePassword) {
    w->CheckBoxClearKey->SetChecked(true);
    EXPECT_EQ(w->EditKey->PasswordChar(), '\0');
    w->SaveToSettings(DataHandler);
    char password[1024];
    int show = 0;
    DataHandler.GetPassword(password, show);
    EXPECT_EQ(show, 1);
    w->CheckBoxClearKey->SetChecked(false);
    EXPECT_EQ(w->EditKey->PasswordChar(), '*');
}

// A stored port out of range reaches the check while the window is built,
// before the message dialog exists: the message comes when it is shown.
class VelkStartPortTest : public ConsoleTest {};

TEST_F(VelkStartPortTest, PortMessageOfTheConstructionWaitsForTheWindow) {
    {
        kvdatahandler store;
        store.DefaultSettings('c', "/", 1, 1, 2026, 8, 0);
        store.SetSmtpServer("mail.example.org", 65536);
        char key[16];
        ComputeInstallationKey(key);
        ASSERT_EQ(store.WriteSettingsFile(key, "kv.txt"), 0);
    }
    MessageLog log;
    CreateWindows();
    EXPECT_TRUE(log.messages.empty());
    // The field already shows 25 during construction, but the warning is held back until Show.
    EXPECT_EQ(TrimBlanks(KVConsole->EditSMTPport->Text()), "25");
    KVConsole->Show();
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages.back(),
              "Mail server port out of range (1-65535)\n\nStandard SMTP port "
              "number (25) will "
              "be assumed");
    char server[1024];
    int port = 0;
    DataHandler.GetSmtpServer(server, port);
    // The replacement lives only in the control, so the store's port changes only when the pages
    // are saved.
    EXPECT_EQ(port, 65536) << "the store keeps the port until the next save";
}

// A settings file of an older installation holds its texts in the original
// platform's Windows-1252 bytes, which are not UTF-8.
class VelkStoredBytesTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        TDateTime now = Now();
        Word year, month, day;
        DecodeDate(now, year, month, day);
        // What the pages save for a job run once: today's weekday and day.
        int weekDay = (DayOfWeek(now) + 5) % 7;
        kvdatahandler store;
        store.DefaultSettings('c', "/", day, month, year, 8, 30);
        // Every stored text below uses single bytes of the older platform's code page, so each
        // field tests the conversion both ways.
        store.SetUserId("J\xFCrgen\x80");
        store.SetPassword("pa\xDF\xA7wort", 0);
        store.SetProxy(0, "pr\xF6xy", 8080);
        store.SetSmtpServer("m\xE4il.example.org", 25);
        store.SetSmtpAuth(AuthLogin, "Fran\xE7ois Tr\xE9panier", "s\xE9same \x93ouvre\x94");
        StoredSchedule schedule;
        schedule.type = SchedOnce;
        schedule.hour = 8;
        schedule.minute = 30;
        schedule.day = day;
        schedule.month = month;
        schedule.year = year;
        schedule.weekDay = weekDay;
        schedule.monthDay = day;
        schedule.user = "d\xF6rte";
        schedule.password = "g\xE9heim";
        store.SetSchedule(schedule);
        const char* destinations[] = {"\xE9quipe@example.org", "b\xFCro@example.org"};
        store.SetMailAddresses("exp\xE9"
                               "diteur@example.org",
                               2,
                               destinations);
        int codes[] = {ActionMail};
        store.SetActions(1, codes);
        ComputeInstallationKey(key);
        ASSERT_EQ(store.WriteSettingsFile(key, "kv.txt"), 0);
        // Keeps the file's exact bytes, which every later save is compared against.
        original = ReadFile(file("kv.txt"));
        CreateWindows();
        w = KVConsole;
        w->Show();
    }

    // Apply as the administrator gives it: the focused button and Space.
    void PressApply() {
        w->ButtApply->SetFocus();
        PressKey(*w, VK_SPACE);
    }

    // Splits on CRLF. A trailing piece without CRLF is dropped, so "a\r\nb\r\nc" gives {"a", "b"}.
    static std::vector<std::string> LinesOf(const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
             at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }

    static std::string Shown(TCustomEdit* edit) {
        // Reads the Qt line edit's own text, so the check sees what is displayed rather than what
        // the VCL wrapper reports.
        return S(qobject_cast<QLineEdit*>(WidgetOf(edit))->text());
    }

    char key[16] = {};
    std::string original;
    TKVConsole* w = nullptr;
    MessageLog log;
};

TEST_F(VelkStoredBytesTest, UneditedTextsReachTheFileByteForByte) {
    // Each code-page byte is displayed as its UTF-8 sequence: one byte becomes two, or three for
    // the last byte of the user id.
    EXPECT_EQ(Shown(w->EditUsername), "J\xC3\xBCrgen\xE2\x82\xAC");
    EXPECT_EQ(Shown(w->EditSMTPAuthUser), "Fran\xC3\xA7ois Tr\xC3\xA9panier");
    EXPECT_EQ(Shown(w->EditUser), "d\xC3\xB6rte");
    SaveFormAsPng(*w, PicturePath("velk-latin1-settings"));
    PressApply();
    // An Apply with nothing edited must reproduce the stored code-page bytes, not the displayed
    // UTF-8.
    EXPECT_EQ(ReadFile(file("kv.txt")), original);

    // The e-mail dialog shows the sender and the destinations and, closed
    // with "Ok", stores them as they were.
    std::vector<std::string> shown;
    ModalResponder answers;
    // Answers the modal e-mail dialog once it opens. It records the sender and the first
    // destination as displayed, then closes with OK.
    answers.Then([&](TForm& form) {
        auto* d = dynamic_cast<TFormEmailSet*>(&form);
        shown.push_back(Shown(d->EditFrom));
        shown.push_back(S(qobject_cast<QListWidget*>(WidgetOf(d->ListBoxDest))->item(0)->text()));
        SaveFormAsPng(form, PicturePath("mailset-latin1"));
        d->ButtOK->Click();
    });
    w->BitBtnEmailSettings->SetFocus();
    PressKey(*w, VK_SPACE);
    // Exactly one dialog was answered, which shows the Space press opened it.
    EXPECT_EQ(answers.Answered(), 1);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"exp\xC3\xA9"
                                        "diteur@example.org",
                                        "\xC3\xA9quipe@example.org"}));
    PressApply();
    // Closing the dialog with OK must not re-encode its addresses either.
    EXPECT_EQ(ReadFile(file("kv.txt")), original);
}

// A field the administrator edits is stored as the edit's text, in UTF-8;
// the others keep their bytes.
TEST_F(VelkStoredBytesTest, AnEditedFieldIsStoredAsTyped) {
    w->EditSMTPAuthUser->SetFocus();
    // Selects all first, so the typed text replaces the stored name instead of joining it.
    w->EditSMTPAuthUser->SelectAll();
    TypeText(*w, "Zo\xC3\xAB");
    PressApply();
    std::vector<std::string> before = LinesOf(original);
    std::vector<std::string> after = LinesOf(ReadFile(file("kv.txt")));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], i == 13 ? "Zo\xC3\xAB" : before[i]) << "line " << i + 1;
}

// Every text field of the pages holds what the store keeps, counted in bytes:
// an over-long paste is cut at the field's capacity, on a whole character, so
// that what the administrator sees is what is stored.
TEST_F(VelkSettingsTest, OverlongPastesAreCutToWhatTheStoreKeeps) {
    struct Field {
        TCustomEdit* edit;
        std::function<std::string()> stored;
    };
    // Scratch buffers shared by the read-back lambdas below, captured by reference; `number` takes
    // the integer each getter also returns.
    char text[1024];
    int number = 0;
    std::vector<Field> fields = {
        {w->EditUsername,
         [&] {
             DataHandler.GetUserId(text);
             return std::string(text);
         }},
        {w->EditKey,
         [&] {
             DataHandler.GetPassword(text, number);
             return std::string(text);
         }},
        {w->EditSMTPserver,
         [&] {
             DataHandler.GetSmtpServer(text, number);
             return std::string(text);
         }},
        {w->EditSMTPAuthUser,
         [&] {
             char p[1024];
             DataHandler.GetSmtpAuth(number, text, p);
             return std::string(text);
         }},
        {w->EditSMTPAuthPwd,
         [&] {
             char u[1024];
             DataHandler.GetSmtpAuth(number, u, text);
             return std::string(text);
         }},
        {w->EditUser, [] { return DataHandler.Schedule().user; }},
        {w->EditPassword, [] { return DataHandler.Schedule().password; }},
    };
    // Login auth, scheduling and the Other account enable the mail auth fields and the account
    // fields, so each can take focus and a paste.
    w->Show();
    w->RadioButtonSMTPAuthLogin->SetChecked(true);
    w->CheckBoxEnableSched->SetChecked(true);
    w->RadioButtonOther->SetChecked(true);
    const std::string e = "\xC3\xA9";
    struct Paste {
        std::string text;
        std::string kept;
    } pastes[] = {
        {std::string(2000, 'x'), std::string(kSettingsTextSize - 1, 'x')},
        {Repeat(e, 700), Repeat(e, 511)},
        {"ab" + std::string(1020, 'y') + "\xE2\x82\xAC", "ab" + std::string(1020, 'y')},
    };
    w->Console->SetActivePageIndex(0);
    for (const Field& f : fields) {
        EXPECT_EQ(f.edit->MaxLength(), kSettingsTextSize - 1) << f.edit->Name();
        for (const Paste& p : pastes) {
            // Emptying the edit first makes each paste start from nothing, so the cut depends only
            // on the pasted text.
            f.edit->SetText("");
            // The field must be on the active page to take focus: the account fields are on
            // Scheduling, the others on Settings.
            if (f.edit == w->EditUser || f.edit == w->EditPassword)
                w->Console->SetActivePage(w->Scheduling);
            else
                w->Console->SetActivePage(w->Settings);
            f.edit->SetFocus();
            PasteText(*w, p.text);
            EXPECT_EQ(f.edit->Text(), p.kept) << f.edit->Name();
            w->ButtApply->SetFocus();
            PressKey(*w, VK_SPACE);
            // After Apply, the store must hold exactly what the field shows, with no further cut.
            EXPECT_EQ(f.stored(), f.edit->Text()) << f.edit->Name();
        }
    }
}

} // namespace
