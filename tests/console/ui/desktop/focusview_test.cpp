// Under a window manager, every control that the keyboard reaches shows
// that it has the focus: it looks different focused and not.

#include "console/ui/messages.h"
#include "keyboard.h"

#include <QImage>

#include <algorithm>

namespace {

using DesktopFocusViewTest = KeyboardConsoleTest;

QImage Look(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that a user sees change: a mark of a few shades is not enough.
int VisibleChanges(const QImage& before, const QImage& after) {
    int changed = 0;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
            int distance = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                           std::abs(a.blue() - b.blue());
            changed += distance > 96;
        }
    return changed;
}

// Tab brings the focus to the control and takes it on; the control is
// pictured in both states, and the window with it.
void ExpectFocusShows(TForm& form, TControl* control, const std::string& picture) {
    SCOPED_TRACE(control->Name());
    for (int i = 0; i < 30 && FocusName() != control->Name(); ++i)
        PressMovingFocus("Tab");
    ASSERT_EQ(FocusName(), control->Name());
    // The widget of the control that has the focus: a page control's tabs,
    // a browser's view.
    QWidget* widget = QApplication::focusWidget();
    QImage focused = Look(widget);
    SaveFormAsPng(form, PicturePath(picture + "-focused"));
    ASSERT_TRUE(PressMovingFocus("Tab"));
    QImage unfocused = Look(widget);
    SaveFormAsPng(form, PicturePath(picture + "-unfocused"));
    EXPECT_GE(VisibleChanges(focused, unfocused), 40)
        << "the focus does not show on " << control->Name();
}

struct MainWindowView {
    int page;
    std::function<TControl*()> control;
    const char* picture;
};

TEST_F(DesktopFocusViewTest, TheFocusShowsOnEveryControlOfTheMainWindow) {
    const MainWindowView views[] = {
        {0, [] { return KVConsole->Console; }, "desktop-focus-tabs"},
        {0, [] { return KVConsole->ButtOK; }, "desktop-focus-ok"},
        {2, [] { return KVConsole->ElTreeAvailables; }, "desktop-focus-emptytree"},
        {4, [] { return KVConsole->CppWebBrowser1; }, "desktop-focus-report"},
        {5, [] { return KVConsole->CppWebBrowser2; }, "desktop-focus-patchlist"},
    };
    for (const MainWindowView& v : views) {
        KVConsole->Console->SetActivePageIndex(v.page);
        KVConsole->Console->SetFocus();
        ExpectFocusShows(*KVConsole, v.control(), v.picture);
    }
}

struct DialogView {
    const char* name;
    std::function<void()> open;
    std::function<TControl*()> control;
    const char* picture;
};

TEST_F(DesktopFocusViewTest, TheFocusShowsOnEveryControlOfTheDialogs) {
    KVConsole->BitBtnDownload->SetEnabled(true);
    KVConsole->BitBtnEmailSettings->SetEnabled(true);
    const DialogView views[] = {
        {"empty address list",
         [] { KVConsole->BitBtnEmailSettings->Click(); },
         [] { return FormEmailSet->ListBoxDest; },
         "desktop-focus-addresses"},
        {"message text",
         [] { ShowMessageDialog(MsgError, "Unable to schedule", "Check the account data"); },
         [] { return DlgInfo->MemoMsg; },
         "desktop-focus-message"},
        {"directory list",
         [] { KVConsole->BitBtnDownload->Click(); },
         [] { return FormDownloadSettings->DirectoryListBox11; },
         "desktop-focus-directories"},
    };
    for (const DialogView& v : views) {
        SCOPED_TRACE(v.name);
        ModalResponder responder;
        responder.Then([&](TForm& form) {
            if (AwaitFocusIn(form))
                ExpectFocusShows(form, v.control(), v.picture);
            form.SetModalResult(mrCancel);
        });
        responder.Always(ModalResponder::Result(mrOk));
        v.open();
        EXPECT_EQ(responder.Unanswered(), 0);
    }
}

} // namespace
