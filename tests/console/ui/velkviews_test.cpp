// The report and local patch list pages, the reset of the list, and Help.

#include "consolefixture.h"

#include "platform/win/shellopen.h"

namespace {

class VelkViewTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // startup lives only until SetUp returns.
        MessageLog startup;
        CreateWindows();
        w = KVConsole;
        w->Show();
    }
    TKVConsole* w = nullptr;
};

// The two lists differ only in the patch id, so a search for "A1" or "B2" tells which file a
// browser is showing.
const char* const kPatchListA =
    "<?xml version=\"1.0\"?>\n<patchlist><patch id=\"A1\"/></patchlist>\n";
const char* const kPatchListB =
    "<?xml version=\"1.0\"?>\n<patchlist><patch id=\"B2\"/></patchlist>\n";

// Leaving page 4 for page 0 and coming back makes a new showing, which reads report.html again and
// adds a second entry to the browser's history.
TEST_F(VelkViewTest, TheReportIsReadAfreshEachTimeItsPageShows) {
    WriteFile(file("report.html"), "<html><body><h1>First report</h1></body></html>");
    w->Console->SetActivePageIndex(4);
    EXPECT_NE(w->CppWebBrowser1->ShownText().find("First report"), std::string::npos);
    w->Console->SetActivePageIndex(0);
    WriteFile(file("report.html"), "<html><body><h1>Second report</h1></body></html>");
    w->Console->SetActivePageIndex(4);
    EXPECT_NE(w->CppWebBrowser1->ShownText().find("Second report"), std::string::npos);
    // Both showings are in the history: back and forward move through it.
    w->SpeedButtonBack->Click();
    EXPECT_NE(w->CppWebBrowser1->LocationURL().find("report.html"), std::string::npos);
    w->SpeedButtonFor->Click();
    w->SpeedButtonFor->Click(); // nowhere to go: nothing happens
    EXPECT_NE(w->CppWebBrowser1->ShownText().find("Second report"), std::string::npos);
    EXPECT_TRUE(SaveFormAsPng(*w, PicturePath("main-report-page")));
}

// Unlike the report, page 5 keeps what it loaded first. Rewriting patchlist.xml changes nothing
// until Refresh. Before the file exists the page stays empty.
TEST_F(VelkViewTest, ThePatchListIsNotReloadedWhenShownAgain) {
    w->Console->SetActivePageIndex(5);
    EXPECT_EQ(w->CppWebBrowser2->LocationName(), "") << "no list yet: the page stays empty";
    WriteFile(file("patchlist.xml"), kPatchListA);
    w->Console->SetActivePageIndex(0);
    w->Console->SetActivePageIndex(5);
    EXPECT_NE(w->CppWebBrowser2->ShownText().find("A1"), std::string::npos);
    WriteFile(file("patchlist.xml"), kPatchListB);
    w->Console->SetActivePageIndex(0);
    w->Console->SetActivePageIndex(5);
    EXPECT_NE(w->CppWebBrowser2->ShownText().find("A1"), std::string::npos);
    EXPECT_TRUE(SaveFormAsPng(*w, PicturePath("main-patches-page")));
    w->CppWebBrowser2->Refresh();
    EXPECT_NE(w->CppWebBrowser2->ShownText().find("B2"), std::string::npos);
}

// With No, only the question shows and nothing is reset. With Yes but no patchlist.base, the
// question is followed by a failure message. With Yes and the base present, patchlist.xml becomes
// a copy of the base.
TEST_F(VelkViewTest, ResetAnsweredYesNoAndWithoutTheEmptyList) {
    WriteFile(file("patchlist.xml"), kPatchListA);
    w->Console->SetActivePageIndex(5);
    struct {
        const char* answer;
        bool withBase;
        std::vector<std::string> messages;
        bool reset;
    } cases[] = {
        {"ButtNo", true, {"The patches local list will be cleared. Are you sure ?"}, false},
        {"ButtYes",
         false,
         {"The patches local list will be cleared. Are you sure ?",
          "Reset failed\n\nCannot reset the local patch list"},
         false},
        {"ButtYes", true, {"The patches local list will be cleared. Are you sure ?"}, true},
    };
    for (const auto& c : cases) {
        // Moving patchlist.base away makes the reset fail. It is moved back at the end of the
        // case, so the next case finds it.
        if (!c.withBase)
            fs::rename(file("patchlist.base"), file("patchlist.away"));
        std::vector<std::string> messages;
        ModalResponder responder;
        // The question is answered with the case's button. Any later modal form, such as the
        // failure message, has its text kept and is closed with Ok.
        responder.Then([&](TForm& f) {
            messages.push_back(MessageOf(f));
            EXPECT_EQ(DlgInfo->MsgType, MsgInformation);
            EXPECT_TRUE(DlgInfo->ButtYes->Visible());
            ModalResponder::Click(c.answer)(f);
        });
        responder.Always([&](TForm& f) {
            messages.push_back(MessageOf(f));
            EXPECT_TRUE(DlgInfo->ButtOk->Visible());
            f.SetModalResult(mrOk);
        });
        w->SpeedButton2->Click();
        EXPECT_EQ(messages, c.messages) << c.answer << c.withBase;
        // Reset is true exactly when patchlist.xml now matches patchlist.base byte for byte.
        EXPECT_EQ(ReadFile(file("patchlist.xml")) == ReadFile(file("patchlist.base")), c.reset);
        // After the question, the shared dialog shows Ok again and hides No.
        EXPECT_TRUE(DlgInfo->ButtOk->Visible());
        EXPECT_FALSE(DlgInfo->ButtNo->Visible());
        if (!c.withBase)
            fs::rename(file("patchlist.away"), file("patchlist.base"));
    }
    // The last case did reset the list, so the page now shows the base list, which has no A1.
    EXPECT_EQ(w->CppWebBrowser2->ShownText().find("A1"), std::string::npos)
        << "the reset list is shown";
}

// Each of the seven pages and two other forms open a help page with the verb open. The last two
// entries in the expected list are the email and download settings forms.
TEST_F(VelkViewTest, HelpOpensThePageOfTheActivePageAsAFileUrl) {
    std::vector<std::string> opened;
    SetShellOpenObserver([&](const std::string& verb, const std::string& target) {
        EXPECT_EQ(verb, "open");
        opened.push_back(target);
    });
    for (int page = 0; page < 7; ++page) {
        w->Console->SetActivePageIndex(page);
        w->ButtHelp->Click();
    }
    FormEmailSet->ButtHelp->Click();
    FormDownloadSettings->ButtHelp->Click();
    SetShellOpenObserver(nullptr);
    std::string base = "file://" + fs::current_path().string() + "/help/";
    // The folder name keeps its blank unescaped inside the URL.
    EXPECT_NE(base.find("velk prog"), std::string::npos) << "the blank stays as it is";
    std::vector<std::string> expected;
    for (const char* page : {"generalsettings",
                             "actions",
                             "monitoredproducts",
                             "scheduling",
                             "lastreport",
                             "localpatches",
                             "about",
                             "actions",
                             "actions"})
        expected.push_back(base + page + ".htm");
    EXPECT_EQ(opened, expected);
    for (const std::string& url : opened)
        EXPECT_TRUE(fs::exists(url.substr(7))) << url;
}

} // namespace
