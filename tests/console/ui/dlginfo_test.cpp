#include "console/ui/dlginfo.h"

#include <gtest/gtest.h>

#include "console/ui/uitexts.h"
#include "platform/vcl/responder.h"
#include "tests/console/ui/formtest.h"

namespace {

struct Shown {
    String heading;
    int headingLeft = 0, headingWidth = 0;
    String caption;
    bool ok = false, yes = false, no = false;
    String focused;
};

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

void Message(TDlgInfo& d, int type, std::initializer_list<const char*> lines) {
    d.MsgType = type;
    d.MemoMsg->Lines()->Clear();
    for (const char* l : lines)
        d.MemoMsg->Lines()->Add(l);
}

} // namespace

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
        dlg.SetButtonMode(0);
    }
}

TEST(DlgInfo, EscapeDoesNotCloseIt) {
    TDlgInfo dlg(nullptr);
    Message(dlg, MsgInformation, {"The test message has been sent."});
    ModalResponder responder;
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
    dlg.SetButtonMode(0);
    Message(dlg, MsgError, {"Reset failed", "", "Cannot reset the local patch list"});
    Shown seen;
    responder.Then([&](TForm& f) {
        seen = Look(dlg);
        f.SetModalResult(mrOk);
    });
    dlg.ShowModal();
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.yes || seen.no);
    EXPECT_EQ(seen.focused, "ButtOk");
}

TEST(DlgInfo, LongMessageScrollsWhileTheButtonsStay) {
    TDlgInfo dlg(nullptr);
    dlg.MsgType = MsgError;
    dlg.MemoMsg->Lines()->Clear();
    dlg.MemoMsg->Lines()->Add("Error while running agent");
    dlg.MemoMsg->Lines()->Add("");
    for (int i = 0; i < 12; ++i)
        dlg.MemoMsg->Lines()->Add(UiTexts.MailAdvice.substr(0, 40) + " " + std::to_string(i));
    ModalResponder responder;
    responder.Then([](TForm& f) {
        EXPECT_TRUE(SaveFormAsPng(f, PicturePath("dlginfo-long.png")));
        f.SetModalResult(mrOk);
    });
    dlg.ShowModal();
    EXPECT_EQ(dlg.MemoMsg->Lines()->Count(), 14);
    EXPECT_EQ(dlg.MemoMsg->Height(), 81);
    EXPECT_EQ(dlg.ButtOk->Top(), 181);
}
