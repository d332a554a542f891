/*
 * Tests forms, modal dialogs and the application object, mostly through TQuestion, a dialog loaded
 * from a description. A ModalResponder queues answers, such as a click, a key, the close box or a
 * set result, and each runs once the next modal window is up. It also records the name of each
 * window it sees, so ShowModal returns without a user. The tests cover modal results, the order of
 * show, activate and close events, ways a dialog stays open, a message box over a dialog,
 * CreateForm, ProcessMessages waiting when idle, and deferred freeing by caFree.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/vcl/qtbridge.h"
#include "platform/vcl/responder.h"
#include "platform/vcl/vcl.h"

namespace {

// ButtCanc has no OnClick, so its mrCancel comes from its Kind alone. ButtOK's mrOk comes from
// bkOK, with ButtOKClick also running.
const char* const QuestionForm = R"(
object Question: TQuestion
  BorderStyle = bsDialog
  Caption = 'Question'
  ClientWidth = 240
  ClientHeight = 90
  Position = poScreenCenter
  OnShow = FormShow
  OnActivate = FormActivate
  OnClose = FormClose
  object Edit1: TEdit
    Left = 8
    Top = 8
  end
  object ButtOK: TBitBtn
    Left = 40
    Top = 56
    Width = 75
    Height = 25
    Kind = bkOK
    OnClick = ButtOKClick
  end
  object ButtCanc: TBitBtn
    Left = 128
    Top = 56
    Width = 75
    Height = 25
    Kind = bkCancel
  end
end
)";

class TQuestion : public TForm {
    VCL_CLASS(TQuestion)
  public:
    explicit TQuestion(TComponent* Owner) : TForm(Owner) {
        LoadDescription(QuestionForm,
                        {VCL_FIELD(Edit1),
                         VCL_FIELD(ButtOK),
                         VCL_FIELD(ButtCanc),
                         VCL_HANDLER(TQuestion, FormShow),
                         VCL_HANDLER(TQuestion, FormActivate),
                         VCL_HANDLER(TQuestion, FormClose),
                         VCL_HANDLER(TQuestion, ButtOKClick)});
    }
    TEdit* Edit1 = nullptr;
    TBitBtn* ButtOK = nullptr;
    TBitBtn* ButtCanc = nullptr;
    std::vector<String> events;
    // Switches for the tests. refuseOk makes the OK handler undo its own result, and closeAction
    // replaces the action the close event returns unless it is caHide.
    bool refuseOk = false;
    TCloseAction closeAction = caHide;

    void FormShow(TObject*) { events.push_back("show"); }
    void FormActivate(TObject*) { events.push_back("activate"); }
    void FormClose(TObject*, TCloseAction& action) {
        events.push_back("close");
        if (closeAction != caHide)
            action = closeAction;
    }
    void ButtOKClick(TObject*) {
        events.push_back("ok");
        // Setting the result back to 0 after the button set mrOk keeps ShowModal waiting.
        if (refuseOk)
            SetModalResult(0); // stays open, as a failed check does
    }
};

} // namespace

TEST(ShowModal, ResultsOfButtonsKeysAndTheCloseBox) {
    struct Case {
        const char* how;
        ModalResponder::Answer answer;
        int result;
    } cases[] = {
        {"OK button", ModalResponder::Click("ButtOK"), mrOk},
        {"Cancel button", ModalResponder::Click("ButtCanc"), mrCancel},
        {"Enter on the edit", [](TForm& f) { PressKey(f, VK_RETURN); }, mrOk},
        {"Escape", [](TForm& f) { PressKey(f, VK_ESCAPE); }, mrCancel},
        {"Enter on the focused Cancel",
         [](TForm& f) {
             // Enter presses the focused button, so Cancel wins over the default OK.
             f.Find<TBitBtn>("ButtCanc")->SetFocus();
             PressKey(f, VK_RETURN);
         },
         mrCancel},
        {"close box", ModalResponder::CloseBox(), mrCancel},
        {"result 6 set", ModalResponder::Result(mrYes), mrYes},
    };
    // A fresh form and responder for each case. Each answer first puts focus on Edit1, so Enter
    // and Escape start from the edit.
    for (const Case& c : cases) {
        TQuestion form(nullptr);
        ModalResponder responder;
        responder.Then([&](TForm& f) {
            f.Find<TEdit>("Edit1")->SetFocus();
            c.answer(f);
        });
        EXPECT_EQ(form.ShowModal(), c.result) << c.how;
        EXPECT_FALSE(form.Visible()) << c.how;
        // Every queued answer must have found its window.
        EXPECT_EQ(responder.Unanswered(), 0) << c.how;
    }
}

TEST(ShowModal, ShowActivateEachTimeAndCloseOnEveryEnd) {
    TQuestion form(nullptr);
    ModalResponder responder;
    // Always gives the same answer to every modal window, unlike Then, which queues one answer.
    responder.Always(ModalResponder::Click("ButtOK"));
    form.ShowModal();
    form.ShowModal();
    std::vector<String> expected = {
        "show", "activate", "ok", "close", "show", "activate", "ok", "close"};
    EXPECT_EQ(form.events, expected);
    EXPECT_EQ(responder.Seen(), (std::vector<String>{"Question", "Question"}));
}

// The first click is undone by the handler, and the second is stopped at close by caNone. Only the
// Cancel click ends the dialog, so three answers are used.
TEST(ShowModal, ResultZeroAndCloseActionNoneKeepTheDialogOpen) {
    TQuestion form(nullptr);
    form.refuseOk = true;
    ModalResponder responder;
    responder.Then(ModalResponder::Click("ButtOK"))
        .Then([&](TForm& f) {
            EXPECT_TRUE(f.Visible());
            form.refuseOk = false;
            form.closeAction = caNone;
            f.Find<TButton>("ButtOK")->Click();
        })
        .Then([&](TForm& f) {
            form.closeAction = caHide;
            f.Find<TButton>("ButtCanc")->Click();
        });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(responder.Answered(), 3);
}

// With the close item disabled, the close box does nothing, so the next answer still finds the
// dialog up.
TEST(ShowModal, GreyedCloseItemStopsTheCloseBox) {
    TQuestion form(nullptr);
    form.SetCloseItemEnabled(false);
    ModalResponder responder;
    responder.Then(ModalResponder::CloseBox()).Then([](TForm& f) {
        EXPECT_TRUE(f.Visible());
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
}

// With no answer queued, the dialog ends with mrCancel and counts as one unanswered window.
TEST(ShowModal, UnansweredDialogEndsWithCancelInsteadOfHanging) {
    TQuestion form(nullptr);
    ModalResponder responder;
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(responder.Unanswered(), 1);
}

class TProbe : public TForm {
    VCL_CLASS(TProbe)
  public:
    // Global is read inside the constructor, so seenSelf shows whether CreateForm stored the
    // reference first.
    explicit TProbe(TComponent* Owner) : TForm(Owner) { seenSelf = Global == this; }
    static TProbe* Global;
    bool seenSelf = false;
};
TProbe* TProbe::Global = nullptr;

TEST(Application, CreateFormSetsTheReferenceBeforeTheConstructor) {
    Application->CreateForm(TProbe::Global);
    EXPECT_TRUE(TProbe::Global->seenSelf);
    EXPECT_EQ(Application->MainForm(), TProbe::Global);
    EXPECT_EQ(TProbe::Global->Owner(), Application);
    // Deleting the main form clears MainForm.
    delete TProbe::Global;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Application, StandardExceptionDisplayIsAMessageBoxWithTheTitle) {
    Application->SetTitle("Korvane Console");
    ModalResponder responder;
    String caption, text;
    responder.Then([&](TForm& f) {
        caption = f.Caption();
        text = f.Find<TLabel>("Message")->Caption();
        f.Find<TButton>("OK")->Click();
    });
    // The box caption is the application title, and the text gets a full stop added.
    Application->ShowException(EConvertError("'x' is not a valid integer value"));
    EXPECT_EQ(caption, "Korvane Console");
    EXPECT_EQ(text, "'x' is not a valid integer value.");
    // The box is named MessageBox, whatever its caption.
    EXPECT_EQ(responder.Seen(), (std::vector<String>{"MessageBox"}));
}

// The message box that a dialog raises is modal over that dialog: it stays
// above it, the dialog's keys and close box do nothing under it, and when
// the dialog goes anyway the box goes at once with it.
TEST(ShowModal, AMessageBoxOverADialogNeverOutlivesIt) {
    TQuestion dialog(nullptr);
    ModalResponder responder;
    QPointer<QWidget> boxWindow;
    bool above = false, escapeClosed = true, closeBoxClosed = true, boxStayed = true;
    responder.Then(
        [&](TForm&) { Application->ShowException(EInOutError("Cannot open directory /x/dir")); });
    responder.Then([&](TForm& box) {
        boxWindow = WidgetOf(&box);
        // The box's window must be transient for the dialog's window.
        above = boxWindow->windowHandle()->transientParent() == WidgetOf(&dialog)->windowHandle();
        dialog.ButtCanc->SetFocus();
        PressKey(dialog, VK_ESCAPE);
        // A result still mrNone means the dialog stayed open.
        escapeClosed = dialog.ModalResult() != mrNone;
        dialog.CloseBoxPressed();
        closeBoxClosed = dialog.ModalResult() != mrNone;
        // Hiding the dialog while the box is up must take the box down at once.
        dialog.Hide();
        boxStayed = boxWindow->isVisible();
    });
    // The third answer sets mrOk, which ShowModal returns.
    responder.Then(ModalResponder::Result(mrOk));
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(above) << "the box is not above its dialog";
    EXPECT_FALSE(escapeClosed) << "Escape closed the dialog under its box";
    EXPECT_FALSE(closeBoxClosed) << "the close box closed the dialog under its box";
    EXPECT_FALSE(boxStayed) << "the box stayed when its dialog went";
    // QPointer turns null once the box widget is destroyed, so a box that is gone and one that is
    // only hidden both pass.
    EXPECT_TRUE(!boxWindow || !boxWindow->isVisible());
    EXPECT_EQ(responder.Unanswered(), 0);
}

TEST(Application, ProcessMessagesDeliversWaitingEventsWithoutSpinning) {
    TForm form(nullptr);
    TTimer timer(&form);
    int ticks = 0;
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    auto start = std::chrono::steady_clock::now();
    // Forty calls with a 20 ms timer. The loop has to take at least 40 ms, so an idle call waits
    // for an event rather than returning at once, and the timer fires at least once.
    for (int i = 0; i < 40; ++i)
        Application->ProcessMessages();
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(40)); // it waited when idle
    EXPECT_GE(ticks, 1);
}

TEST(Form, CaFreeDestroysTheFormAfterTheEvent) {
    struct TGone : public TForm {
        explicit TGone(bool& g) : TForm(nullptr), gone(g) {
            OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        }
        ~TGone() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    auto* form = new TGone(gone);
    form->Show();
    // With caFree, Close only hides the form. The deletion comes later, from the event loop that
    // PumpMessages runs.
    form->Close();
    EXPECT_FALSE(gone);
    EXPECT_FALSE(form->Visible());
    PumpMessages(20);
    EXPECT_TRUE(gone);
}

TEST(ShowModal, WithoutAResponderOffscreenItEndsAtOnce) {
    TQuestion form(nullptr);
    // With no ModalResponder, ShowModal returns mrCancel at once and leaves the form hidden.
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.Visible());
}
