// The console from the keyboard alone under a window manager: the order in
// which Tab visits the controls, radio buttons and date pickers as single
// stops, page changes with Ctrl+Tab, and the control each dialog opens on.

#include "console/ui/consolepages.h"
#include "console/ui/messages.h"
#include "keyboard.h"

#include <QDateTimeEdit>

namespace {

const std::vector<std::string> kBottomRow = {"ButtOK", "ButtApply", "ButtCanc", "ButtHelp"};

class DesktopKeyboardTest : public KeyboardConsoleTest {
  protected:
    // The page shown with the focus on its tabs.
    static void OnPage(ConsolePage page) {
        KVConsole->Console->SetActivePageIndex(page);
        KVConsole->Console->SetFocus();
        ASSERT_TRUE(PumpUntil([] { return FocusName() == "Console"; }, 5000));
    }

    // The page's stops and the bottom row, in the order Tab visits them.
    static std::vector<std::string> Cycle(std::vector<std::string> page) {
        page.insert(page.end(), kBottomRow.begin(), kBottomRow.end());
        page.push_back("Console");
        return page;
    }
};

struct PageOrder {
    const char* name;
    ConsolePage page;
    std::function<void()> prepare;
    std::vector<std::string> stops; // after the tabs, before the bottom row
};

// Each control in the place its description gives it; a radio group and a
// group of radio buttons are one stop, on the checked button; a date or
// time picker is one stop.
TEST_F(DesktopKeyboardTest, TabVisitsEachPageInTheOrderOfItsDescription) {
    const PageOrder pages[] = {
        {"Settings with Login",
         PageSettings,
         [] { KVConsole->RadioButtonSMTPAuthLogin->SetChecked(true); },
         {"EditUsername",
          "EditKey",
          "CheckBoxClearKey",
          "CheckBoxBehindFirewall",
          "EditSMTPserver",
          "EditSMTPport",
          "RadioButtonSMTPAuthLogin",
          "EditSMTPAuthUser",
          "EditSMTPAuthPwd"}},
        {"Actions with both dates",
         PageActions,
         [] {
             KVConsole->BitBtnEmailSettings->SetEnabled(true);
             KVConsole->CheckBoxSince->SetChecked(true);
             KVConsole->CheckBoxTo->SetChecked(true);
         },
         {"CheckBoxEmail",
          "BitBtnEmailSettings",
          "CheckBoxDownload",
          "CheckBoxAll",
          "CheckBoxSince",
          "DateTimePickerSinceDate",
          "CheckBoxTo",
          "DateTimePickerToDate",
          "CheckBoxLocalOldPatches"}},
        {"Monitored Products sorted by company",
         PageMonitoredProducts,
         [] { KVConsole->RadioGroupViewMode->SetItemIndex(2); },
         {"ElTreeAvailables", "RadioGroupViewMode:Company", "BitBtnUpdateList"}},
        {"Scheduling daily as another account",
         PageScheduling,
         [] {
             KVConsole->CheckBoxEnableSched->SetChecked(true);
             KVConsole->RadioGroupSchedType->SetItemIndex(3);
             KVConsole->RadioButtonOther->SetChecked(true);
         },
         {"CheckBoxEnableSched",
          "RadioGroupSchedType:Daily",
          "RadioButtonOther",
          "EditUser",
          "EditPassword",
          "DailyTime",
          "CheckBoxMonday",
          "CheckBoxThuesday",
          "CheckBoxWednesday",
          "CheckBoxThursday",
          "CheckBoxFriday",
          "CheckBoxSaturday",
          "CheckBoxSunday",
          "BitBtnRunNow"}},
    };
    for (const PageOrder& p : pages) {
        SCOPED_TRACE(p.name);
        p.prepare();
        OnPage(p.page);
        std::vector<std::string> forward = Cycle(p.stops);
        int count = static_cast<int>(forward.size());
        EXPECT_EQ(Walk("Tab", count), forward);
        // Shift+Tab goes the same way back.
        std::vector<std::string> backward(forward.rbegin() + 1, forward.rend());
        backward.push_back("Console");
        EXPECT_EQ(Walk("shift+Tab", count), backward);
    }
}

struct ArrowMove {
    const char* name;
    ConsolePage page;
    std::function<void()> prepare;
    std::string from, key, to;
    std::function<bool()> checked; // the button reached is checked
};

// The arrow keys move within a group and check the button they reach, whose
// click then runs as a click by the mouse does.
TEST_F(DesktopKeyboardTest, ArrowKeysMoveWithinAGroupOfRadioButtons) {
    const ArrowMove moves[] = {
        {"SMTP authentication",
         PageSettings,
         [] { KVConsole->RadioButtonSMTPAuthLogin->SetChecked(true); },
         "RadioButtonSMTPAuthLogin",
         "Up",
         "RadioButtonSMTPAuthPlain",
         [] {
             return KVConsole->RadioButtonSMTPAuthPlain->Checked() &&
                    KVConsole->EditSMTPAuthUser->Enabled();
         }},
        {"account of the schedule",
         PageScheduling,
         [] {
             KVConsole->CheckBoxEnableSched->SetChecked(true);
             KVConsole->RadioButtonOther->SetChecked(true);
         },
         "RadioButtonOther",
         "Up",
         "RadioButtonLocalSys",
         [] {
             return KVConsole->RadioButtonLocalSys->Checked() && !KVConsole->EditUser->Enabled();
         }},
        {"sorting",
         PageMonitoredProducts,
         [] { KVConsole->RadioGroupViewMode->SetItemIndex(2); },
         "RadioGroupViewMode:Company",
         "Down",
         "RadioGroupViewMode:Name",
         [] { return KVConsole->RadioGroupViewMode->ItemIndex() == 3; }},
    };
    for (const ArrowMove& m : moves) {
        SCOPED_TRACE(m.name);
        m.prepare();
        OnPage(m.page);
        for (int i = 0; i < 20 && FocusName() != m.from; ++i)
            PressMovingFocus("Tab");
        ASSERT_EQ(FocusName(), m.from);
        EXPECT_TRUE(PressMovingFocus(m.key));
        EXPECT_EQ(FocusName(), m.to);
        EXPECT_TRUE(m.checked());
        // Tab leaves the group and Shift+Tab comes back to the button now checked.
        EXPECT_TRUE(PressMovingFocus("Tab"));
        EXPECT_TRUE(PressMovingFocus("shift+Tab"));
        EXPECT_EQ(FocusName(), m.to);
    }
}

// A date picker is one stop; Left and Right go from one part of the date to
// the next, Up and Down change the part.
TEST_F(DesktopKeyboardTest, TheArrowKeysReachThePartsOfADate) {
    TDateTimePicker* picker = KVConsole->DateTimePickerSinceDate;
    KVConsole->CheckBoxSince->SetChecked(true);
    picker->SetDate(EncodeDate(2001, 3, 14));
    OnPage(PageActions);
    for (int i = 0; i < 20 && FocusName() != picker->Name(); ++i)
        PressMovingFocus("Tab");
    ASSERT_EQ(FocusName(), picker->Name());
    auto* edit = static_cast<QDateTimeEdit*>(WidgetOf(picker));
    EXPECT_EQ(edit->currentSection(), QDateTimeEdit::DaySection);
    EXPECT_TRUE(
        Press("Right", [&] { return edit->currentSection() != QDateTimeEdit::DaySection; }));
    EXPECT_EQ(edit->currentSection(), QDateTimeEdit::MonthSection);
    EXPECT_TRUE(Press("Up", [&] { return picker->Date() != EncodeDate(2001, 3, 14); }));
    EXPECT_EQ(picker->Date(), EncodeDate(2001, 4, 14));
    EXPECT_TRUE(PressMovingFocus("Tab"));
    EXPECT_EQ(FocusName(), "CheckBoxTo");
}

struct PageKey {
    ConsolePage page;
    std::string focus; // where the focus is before the key
    std::string key;
    ConsolePage expected;
};

// Ctrl+Tab and Ctrl+Shift+Tab change pages from any control of the window,
// and from the About page, which has no control to focus.
TEST_F(DesktopKeyboardTest, CtrlTabChangesPagesFromAnywhereInTheWindow) {
    const PageKey keys[] = {
        {PageSettings, "ButtOK", "ctrl+Tab", PageActions},
        {PageActions, "ButtApply", "ctrl+shift+Tab", PageSettings},
        {PageMonitoredProducts, "ButtCanc", "ctrl+Tab", PageScheduling},
        {PageScheduling, "ButtHelp", "ctrl+shift+Tab", PageMonitoredProducts},
        {PageSettings, "EditUsername", "ctrl+Tab", PageActions},
        {PageActions, "DateTimePickerSinceDate", "ctrl+Tab", PageMonitoredProducts},
        {PageLocalPatches, "CppWebBrowser2", "ctrl+Tab", PageAbout},
        {PageAbout, "", "ctrl+Tab", PageSettings},
        {PageAbout, "", "ctrl+shift+Tab", PageLocalPatches},
        {PageSettings, "ButtHelp", "ctrl+shift+Tab", PageAbout},
    };
    TPageControl* pages = KVConsole->Console;
    for (const PageKey& k : keys) {
        SCOPED_TRACE(std::to_string(k.page) + " " + k.focus + " " + k.key);
        // The About page is reached as a user reaches it, with the focus on
        // the page before.
        if (k.page == PageAbout) {
            OnPage(PageLocalPatches);
            PressMovingFocus("Tab");
            Press("ctrl+Tab", [&] { return pages->ActivePageIndex() == PageAbout; });
        } else {
            OnPage(k.page);
        }
        for (int i = 0; i < 20 && !k.focus.empty() && FocusName() != k.focus; ++i)
            PressMovingFocus("Tab");
        if (!k.focus.empty()) {
            ASSERT_EQ(FocusName(), k.focus);
        }
        ASSERT_EQ(pages->ActivePageIndex(), k.page);
        EXPECT_TRUE(Press(k.key, [&] { return pages->ActivePageIndex() != k.page; }));
        EXPECT_EQ(pages->ActivePageIndex(), k.expected);
    }
}

struct Opening {
    const char* name;
    std::function<void()> open;
    std::string focus; // the control the dialog opens on
    std::string key;   // then pressed
    int result;        // the modal result it gives
};

// Each dialog opens on the control its description makes active, or else on
// its first, each time it opens; Enter and Escape close it as before.
TEST_F(DesktopKeyboardTest, EachDialogOpensOnItsFirstControl) {
    KVConsole->BitBtnDownload->SetEnabled(true);
    KVConsole->BitBtnEmailSettings->SetEnabled(true);
    const Opening openings[] = {
        {"download",
         [] { KVConsole->BitBtnDownload->Click(); },
         "DirectoryListBox11",
         "Escape",
         mrCancel},
        {"download again",
         [] { KVConsole->BitBtnDownload->Click(); },
         "DirectoryListBox11",
         "Return",
         mrOk},
        {"e-mail", [] { KVConsole->BitBtnEmailSettings->Click(); }, "EditFrom", "Escape", mrCancel},
        {"notice", [] { ShowNotice(MsgError, "Drive not ready."); }, "ButtOk", "Return", mrOk},
        {"question", [] { AskQuestion(MsgWarning, "Quit ?"); }, "ButtNo", "Return", mrNo},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.name);
        std::string opened;
        int result = -1;
        ModalResponder responder;
        responder.Then([&](TForm& form) {
            if (!AwaitFocusIn(form))
                return;
            opened = FocusName();
            // Moved away, so that the next opening has to put it back.
            PressMovingFocus("Tab");
            if (o.key == "Return")
                PressMovingFocus("shift+Tab");
            Press(o.key, [&] { return form.ModalResult() != mrNone; });
            result = form.ModalResult();
        });
        responder.Always(ModalResponder::Result(mrOk));
        o.open();
        EXPECT_EQ(opened, o.focus);
        EXPECT_EQ(result, o.result);
        EXPECT_EQ(responder.Unanswered(), 0);
    }
}

} // namespace
