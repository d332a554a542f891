/*
 * Checks the splash screen. Its labels copy the UI texts at construction, so changing UiTexts
 * later does not reach them. Sized to its panel, it is a borderless, stay-on-top form whose labels
 * do not overlap. The second test shows the splash and then runs a modal info dialog. The splash
 * must still exist after one second of pumped messages and must destroy itself within about four,
 * which shows its own timing keeps working under the dialog's modal loop.
 */
#include "console/ui/splashscreen.h"

#include <gtest/gtest.h>

#include "console/ui/dlginfo.h"
#include "console/ui/uitexts.h"
#include "platform/vcl/responder.h"
#include "tests/console/ui/formtest.h"

namespace {

// Reports its own destruction through a flag the caller owns, so the test can tell that the splash
// deleted itself without touching the freed object.
class ProbeSplash : public TSplashScreen {
  public:
    ProbeSplash(TComponent* Owner, bool& gone) : TSplashScreen(Owner), destroyed(gone) {}
    ~ProbeSplash() override { destroyed = true; }

  private:
    // A reference, so the flag must outlive the splash.
    bool& destroyed;
};

// As the entry function shows it: sized to its panel, shown, repainted.
void ShowSized(TSplashScreen& splash) {
    splash.SetClientHeight(splash.Panel1->Height());
    splash.SetClientWidth(splash.Panel1->Width());
    splash.Show();
    splash.Repaint();
}

} // namespace

TEST(SplashScreen, ShowsTheTextsAsTheyStandWhenCreated) {
    ProgramDirectory program;
    TUiTexts saved = UiTexts;
    UiTexts.NoticeText = UiTexts.CustomizedByText + " Example Customer Ltd.";
    UiTexts.WebSiteText = "www.example.com";
    UiTexts.MailText = "help@example.com";
    auto* splash = new TSplashScreen(nullptr);
    // Restored straight after construction, so the captions checked below prove the form copied
    // the texts when it was made.
    UiTexts = saved;
    EXPECT_EQ(splash->LabelCopyright->Caption(),
              "Customized by Brastel s.r.l. for Example Customer Ltd.");
    EXPECT_EQ(splash->LabelWebSite->Caption(), "www.example.com");
    EXPECT_EQ(splash->LabelEmail->Caption(), "help@example.com");
    EXPECT_EQ(splash->Label4->Caption(), "Korvane v1.1  ");
    EXPECT_EQ(splash->Image1->Picture()->Width(), 580);
    ShowSized(*splash);
    EXPECT_EQ(splash->Width(), 582); // no border: the form is its panel
    EXPECT_EQ(splash->Height(), 145);
    EXPECT_EQ(splash->FormStyle(), fsStayOnTop);
    // The labels of a line end before the next one starts.
    EXPECT_LE(splash->Label6->Left() + splash->Label6->Width(), splash->LabelWebSite->Left());
    EXPECT_LE(splash->Label7->Left() + splash->Label7->Width(), splash->LabelEmail->Left());
    // The web site label must end inside the 582-pixel-wide form.
    EXPECT_LE(splash->LabelWebSite->Left() + splash->LabelWebSite->Width(), 581);
    EXPECT_TRUE(SaveFormAsPng(*splash, PicturePath("splash.png")));
    delete splash;
}

TEST(SplashScreen, GoneAboutTwoSecondsAfterShowingEvenDuringADialog) {
    ProgramDirectory program;
    bool gone = false;
    // Made on the heap because the splash is expected to delete itself.
    auto* splash = new ProbeSplash(nullptr, gone);
    ShowSized(*splash);
    TDlgInfo dlg(nullptr);
    dlg.MsgType = MsgInformation;
    dlg.MemoMsg->Lines()->Add("Unable to load settings");
    ModalResponder responder;
    bool earlyGone = true, lateGone = false;
    // Bounds wide enough for a loaded or sanitized build: still there after
    // one second, gone within four.
    responder.Then([&](TForm& f) {
        PumpMessages(1000);
        earlyGone = gone;
        // After the first second, waits in slices of 100 ms, up to 30 of them, and stops as soon
        // as the flag is set.
        for (int slice = 0; slice < 30 && !gone; ++slice)
            PumpMessages(100);
        lateGone = gone;
        f.SetModalResult(mrOk);
    });
    dlg.ShowModal();
    EXPECT_FALSE(earlyGone);
    EXPECT_TRUE(lateGone);
    // Deleted here only if it did not destroy itself, so it is neither leaked nor deleted twice.
    if (!gone)
        delete splash;
}
