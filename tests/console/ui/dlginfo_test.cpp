/*
 * Drives the console's message dialog modally: ModalResponder answers run while ShowModal is
 * active, read the dialog through Look or Measure, and then close it. The tests cover the heading
 * for each message type, the OK and Yes/No button modes with their results, Escape, returning to
 * OK mode, and the layout of short and long messages. ShowAndMeasure puts the test's dialog in
 * place of the global DlgInfo, so the console's helpers such as ShowNotice show it, and puts the
 * old one back afterwards. Some cases save PNG pictures of the dialog.
 */
#include "console/ui/dlginfo.h"

#include <gtest/gtest.h>

#include "console/settings/messagecatalogue.h"
#include "console/ui/messages.h"
#include "console/ui/uitexts.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/responder.h"
#include "tests/console/ui/formtest.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

namespace {

// A snapshot of what the user sees, taken while the dialog is modal.
struct Shown {
    String heading;
    int headingLeft = 0, headingWidth = 0;
    String caption;
    bool ok = false, yes = false, no = false;
    String focused;
};

// A button counts as offered only when it is both visible and enabled; focused stays empty when no
// control is active.
Shown Look(TDlgInfo& d) {
    Shown s;
    s.heading = d.LabelMsgType->Caption();
    s.headingLeft = d.LabelMsgType->Left();
    s.headingWidth = d.LabelMsgType->Width();
    s.caption = d.Caption();
    s.ok = d.ButtOk->Visible() && d.ButtOk->Enabled();
    s.yes = d.ButtYes->Visible() && d.ButtYes->Enabled();
    s.no = d.ButtNo->Visible() && d.ButtNo->Enabled();
    if (auto* c = d.ActiveControl())
        s.focused = c->Name();
    return s;
}

// Replaces the whole text: each entry becomes one memo line, and "" gives an empty line.
void Message(TDlgInfo& d, int type, std::initializer_list<const char*> lines) {
    d.MsgType = type;
    d.MemoMsg->Lines()->Clear();
    for (const char* l : lines)
        d.MemoMsg->Lines()->Add(l);
}

// Where the message's lines and the buttons stand while the dialog shows.
struct Layout {
    int lines = 0;             // wrapped lines of the whole text
    int textTop = 0;           // top of the first line, in the text area
    int textBottom = 0;        // bottom of the lowest line, in the text area
    int areaHeight = 0;        // visible height of the text area
    bool scrollBar = false;    // the vertical scroll bar shows
    QRect memo, bevel, client; // in the form's client area
    std::vector<QRect> buttons;
    QRect screen; // the screen's work area
    QRect window; // the dialog on the screen, frame included
};

// Coordinates are the control's Left and Top, relative to its parent.
QRect Bounds(TControl* c) {
    return QRect(c->Left(), c->Top(), c->Width(), c->Height());
}

// Each text block is one memo line: the cursor's top at the block's start and its bottom at the
// block's end are in viewport coordinates, and their minimum and maximum over all blocks give the
// text's extent. lineCount counts wrapped lines, so a memo line that wraps once adds 2.
Layout Measure(TDlgInfo& d) {
    Layout m;
    auto* edit = qobject_cast<QPlainTextEdit*>(WidgetOf(d.MemoMsg));
    // 1 << 20 (1048576) is above any real top, so the first block's top replaces it.
    m.textTop = 1 << 20;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        QTextCursor start(b), end(b);
        end.movePosition(QTextCursor::EndOfBlock);
        m.textTop = std::min(m.textTop, edit->cursorRect(start).top());
        m.textBottom = std::max(m.textBottom, edit->cursorRect(end).bottom());
        m.lines += b.layout()->lineCount();
    }
    m.areaHeight = edit->viewport()->height();
    m.scrollBar = edit->verticalScrollBar()->isVisible();
    m.memo = Bounds(d.MemoMsg);
    m.bevel = Bounds(d.Bevel1);
    m.client = QRect(0, 0, d.ClientWidth(), d.ClientHeight());
    // Hidden buttons are left out, so the list holds only the buttons the current mode shows.
    for (TButton* b : {d.ButtOk, d.ButtYes, d.ButtNo})
        if (b->Visible())
            m.buttons.push_back(Bounds(b));
    // The work area excludes panels, so the dialog is checked against the space it may really use.
    m.screen = QGuiApplication::primaryScreen()->availableGeometry();
    m.window = QRect(d.Left(), d.Top(), d.Width(), d.Height());
    return m;
}

// Shows a message as the console does and measures it on the screen.
Layout ShowAndMeasure(TDlgInfo& dlg, const std::function<void()>& show, const char* picture) {
    // ShowNotice and the other console helpers show the global DlgInfo; pointing it at dlg makes
    // show() use the test's dialog, and it is put back after show() returns.
    TDlgInfo* previous = DlgInfo;
    DlgInfo = &dlg;
    ModalResponder responder;
    Layout seen;
    responder.Then([&](TForm& f) {
        // Pending events are handled first so that the layout has settled before it is measured.
        PumpMessages(20);
        seen = Measure(dlg);
        if (picture) {
            EXPECT_TRUE(SaveFormAsPng(f, PicturePath(picture)));
        }
        f.SetModalResult(mrOk);
    });
    // Returns once the answer has closed the dialog; seen keeps its default values when no modal
    // came up.
    show();
    DlgInfo = previous;
    return seen;
}

// The buttons stand below the framed text, inside the dialog, side by side.
void ExpectButtonsClear(const Layout& m, const std::string& what) {
    // The memo lies inside its bevel, each shown button lies inside the client area wholly below
    // the bevel's bottom edge, and the whole window fits the screen's work area.
    EXPECT_TRUE(m.bevel.contains(m.memo)) << what;
    for (const QRect& b : m.buttons) {
        EXPECT_TRUE(m.client.contains(b)) << what;
        EXPECT_GT(b.top(), m.bevel.bottom()) << what;
    }
    EXPECT_TRUE(m.screen.contains(m.window)) << what;
}

std::vector<String> NumberedLines(int count) {
    std::vector<String> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("Line " + std::to_string(i) + " of the message");
    return lines;
}

} // namespace

// Types 5 and -1 are none of the three kinds and show the Error heading. The caption reads
// Information for every type. The heading is centred with integer halves: a width of 319 and a
// heading 81 wide give 159 - 40 = 119.
TEST(DlgInfo, KindHeadingIsCentredAndTheCaptionStaysInformation) {
    struct Case {
        int type;
        const char* heading;
        const char* picture;
    } cases[] = {{MsgInformation, "Information", "dlginfo-information.png"},
                 {MsgWarning, "Warning", "dlginfo-warning.png"},
                 {MsgError, "Error", "dlginfo-error.png"},
                 {5, "Error", nullptr},
                 {-1, "Error", nullptr}};
    // One dialog serves all cases, so each case also checks that the previous case left nothing
    // behind.
    TDlgInfo dlg(nullptr);
    for (const Case& c : cases) {
        Message(dlg, c.type, {"Unable to load settings", "", "Default values restored."});
        ModalResponder responder;
        Shown seen;
        responder.Then([&](TForm& f) {
            seen = Look(dlg);
            if (c.picture) {
                EXPECT_TRUE(SaveFormAsPng(f, PicturePath(c.picture)));
            }
            f.SetModalResult(mrOk);
        });
        EXPECT_EQ(dlg.ShowModal(), mrOk);
        EXPECT_EQ(seen.heading, c.heading) << c.type;
        EXPECT_EQ(seen.headingLeft, dlg.Width() / 2 - seen.headingWidth / 2) << c.type;
        EXPECT_EQ(seen.caption, "Information") << c.type;
        EXPECT_EQ(seen.focused, "ButtOk");
    }
    EXPECT_EQ(dlg.Width(), 319); // 313 of client area within the dialog frame
}

// Mode 1 offers Yes and No with No focused, so Enter gives mrNo; any other mode offers only OK.
// The close box gives mrCancel in both modes.
TEST(DlgInfo, ButtonModesAndTheirResults) {
    struct Case {
        int mode;
        const char* how;
        ModalResponder::Answer answer;
        int result;
    } cases[] = {
        {0, "Ok", ModalResponder::Click("ButtOk"), mrOk},
        {0, "Enter", [](TForm& f) { PressKey(f, VK_RETURN); }, mrOk},
        {1, "Yes", ModalResponder::Click("ButtYes"), mrYes},
        {1, "No", ModalResponder::Click("ButtNo"), mrNo},
        {1, "Enter answers the focused No", [](TForm& f) { PressKey(f, VK_RETURN); }, mrNo},
        {1, "close box", ModalResponder::CloseBox(), mrCancel},
        {0, "close box", ModalResponder::CloseBox(), mrCancel},
    };
    TDlgInfo dlg(nullptr);
    for (const Case& c : cases) {
        Message(dlg, MsgWarning, {"All changes wiil be lost. Quit anyway ?"});
        dlg.SetButtonMode(c.mode);
        ModalResponder responder;
        Shown seen;
        responder.Then([&](TForm& f) {
            seen = Look(dlg);
            c.answer(f);
        });
        EXPECT_EQ(dlg.ShowModal(), c.result) << c.how;
        EXPECT_EQ(seen.ok, c.mode != 1) << c.how;
        EXPECT_EQ(seen.yes, c.mode == 1) << c.how;
        EXPECT_EQ(seen.no, c.mode == 1) << c.how;
        EXPECT_EQ(seen.focused, c.mode == 1 ? "ButtNo" : "ButtOk") << c.how;
        // Puts the dialog back in OK mode between cases.
        dlg.SetButtonMode(0);
    }
}

TEST(DlgInfo, EscapeDoesNotCloseIt) {
    TDlgInfo dlg(nullptr);
    Message(dlg, MsgInformation, {"The test message has been sent."});
    ModalResponder responder;
    // Escape is the first answer; the second answer runs only because the dialog stayed open, and
    // Answered() == 2 shows that both ran.
    responder.Then([](TForm& f) { PressKey(f, VK_ESCAPE); }).Then([](TForm& f) {
        EXPECT_TRUE(f.Visible());
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(responder.Answered(), 2);
}

TEST(DlgInfo, QuestionPictureAndAfterItTheOkModeAgain) {
    TDlgInfo dlg(nullptr);
    Message(dlg, MsgInformation, {"The patches local list will be cleared. Are you sure ?"});
    dlg.SetButtonMode(1);
    ModalResponder responder;
    responder.Then([](TForm& f) {
        EXPECT_TRUE(SaveFormAsPng(f, PicturePath("dlginfo-question.png")));
        f.Find<TButton>("ButtYes")->Click();
    });
    EXPECT_EQ(dlg.ShowModal(), mrYes);
    // After a question the dialog must show only OK again, focused, for the next message.
    dlg.SetButtonMode(0);
    Message(dlg, MsgError, {"Reset failed", "", "Cannot reset the local patch list"});
    Shown seen;
    // Queued on the same responder, this answer serves the second ShowModal.
    responder.Then([&](TForm& f) {
        seen = Look(dlg);
        f.SetModalResult(mrOk);
    });
    dlg.ShowModal();
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.yes || seen.no);
    EXPECT_EQ(seen.focused, "ButtOk");
}

// Covers the three ways the console fills the dialog: a one-line notice, catalogue message 302
// followed by the mail advice, and lines written straight into DlgInfo. minLines is a lower bound
// on wrapped lines. Centring allows 1 pixel because an odd size cannot be split evenly.
TEST(DlgInfo, EveryLineOfTheMessageShowsWithTheButtonsBelowIt) {
    struct Case {
        const char* what;
        std::function<void()> show;
        int minLines;
        const char* picture;
    } cases[] = {
        {"notice", [] { ShowNotice(MsgInformation, UiTexts.TestMailSent); }, 1, nullptr},
        {"mail advice",
         [] { ShowMessageDialog(MsgError, String(FindMessage(302)) + ".", UiTexts.MailAdvice); },
         5,
         "dlginfo-mail-advice.png"},
        {"ten lines",
         [] {
             // Inside show(), DlgInfo already points at the test's dialog.
             DlgInfo->MsgType = MsgWarning;
             DlgInfo->MemoMsg->Lines()->Clear();
             for (const String& l : NumberedLines(10))
                 DlgInfo->MemoMsg->Lines()->Add(l);
             DlgInfo->ShowModal();
         },
         10,
         "dlginfo-ten-lines.png"},
    };
    TDlgInfo dlg(nullptr);
    for (const Case& c : cases) {
        Layout m = ShowAndMeasure(dlg, c.show, c.picture);
        EXPECT_GE(m.lines, c.minLines) << c.what;
        EXPECT_GE(m.textTop, 0) << c.what;
        // A bottom at or above the viewport's height means the last line shows in full.
        EXPECT_LE(m.textBottom, m.areaHeight) << c.what << ": the text is cut";
        EXPECT_FALSE(m.scrollBar) << c.what;
        ExpectButtonsClear(m, c.what);
        EXPECT_LE(std::abs(m.window.center().x() - m.screen.center().x()), 1) << c.what;
        EXPECT_LE(std::abs(m.window.center().y() - m.screen.center().y()), 1) << c.what;
    }
    // The dialog is reused: a short message after the long ones has the
    // designed size again.
    Layout again = ShowAndMeasure(
        dlg, [] { ShowNotice(MsgError, "Reset failed"); }, nullptr);
    // The dialog shrinks back after growing for the longer messages.
    EXPECT_EQ(again.client.height(), 214);
    EXPECT_EQ(again.memo.height(), 81);
}

TEST(DlgInfo, LongMessageScrollsWhileTheButtonsStay) {
    // A Qt application must exist before the primary screen can be asked for.
    EnsureQtApplication();
    int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    // Lines enough for twice the screen's height.
    std::vector<String> lines = NumberedLines(screenHeight / 5);
    TDlgInfo dlg(nullptr);
    Layout m = ShowAndMeasure(
        dlg,
        [&] {
            DlgInfo->MsgType = MsgError;
            DlgInfo->MemoMsg->Lines()->Clear();
            DlgInfo->MemoMsg->Lines()->Add("Error while running agent");
            DlgInfo->MemoMsg->Lines()->Add("");
            for (const String& l : lines)
                DlgInfo->MemoMsg->Lines()->Add(l);
            DlgInfo->ShowModal();
        },
        "dlginfo-long.png");
    // The two extra lines are the heading line and the empty line under it.
    EXPECT_EQ(dlg.MemoMsg->Lines()->Count(), static_cast<int>(lines.size()) + 2);
    EXPECT_TRUE(m.scrollBar);
    EXPECT_GT(m.textBottom, m.areaHeight); // the rest is scrolled to
    EXPECT_GE(m.textTop, 0);               // from the first line
    // The dialog grows to the full work-area height and no further, so the text scrolls instead.
    EXPECT_EQ(m.window.height(), m.screen.height());
    ExpectButtonsClear(m, "long");
}
