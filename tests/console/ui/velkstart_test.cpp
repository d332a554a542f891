// The main window coming up: loading, the load reports, local mode, the
// system information and the branding of the About page.

#include "consolefixture.h"

#include "console/settings/kvparameters.h"
#include "platform/win/shellopen.h"

namespace {

// A header line and one pipe-separated product entry, enough for the available-products tree to
// load without error.
const char* const kProductList = "Know product list\n"
                                 "12|Apache|httpd|2.4|Web Servers|enus|Linux|6.1|x\n";

class VelkStartTest : public ConsoleTest {};

// With no files and no scheduler, all four loads fail. 15 has four bits set, one per failure, and
// the dialogs are held back until the window is shown.
TEST_F(VelkStartTest, FirstStartWritesDefaultsAndReportsAllFourFailures) {
    UseScheduler(false);
    MessageLog log;
    CreateWindows();
    ASSERT_TRUE(fs::exists(file("kv.txt")));
    EXPECT_EQ(LoadFlags, 15);
    EXPECT_EQ(SchedulerAvailable, 0);
    EXPECT_EQ(ConsoleReady, 1);
    EXPECT_TRUE(log.messages.empty()) << "no dialog before the window is shown";

    KVConsole->Show();
    std::vector<std::string> expected = {
        "Unable to load settings\n\nDefault values restored.",
        "Unable to load application list\n\nList must be reloaded.",
        "Unable to load selected application list\n\nApplications must be "
        "reselected.",
        "Unable to access Task Scheduler\n\n" + UiTexts.SchedulerAccessDetail,
    };
    EXPECT_EQ(log.messages, expected);
    // All four reports share type 0.
    EXPECT_EQ(log.types, (std::vector<int>{0, 0, 0, 0}));

    // The defaults written: the start directory, drive C, the date of the start.
    kvdatahandler reread;
    // Reads the written defaults back with the installation key the console used.
    ASSERT_EQ(reread.ReadSettingsFile(InstallationKey, file("kv.txt").c_str()), 0);
    char directory[1024];
    int drive = 0;
    reread.GetDownloadDir(directory, drive);
    EXPECT_EQ(std::string(directory), fs::current_path().string());
    EXPECT_EQ(drive, 'c');
    StoredSchedule schedule = reread.Schedule();
    EXPECT_EQ(schedule.user, "localsys");
    Word y, m, d;
    DecodeDate(Now(), y, m, d);
    EXPECT_EQ(schedule.year, y);
    EXPECT_EQ(KVConsole->Console->ActivePageIndex(), 0);
}

// A run killed outright left its plain command line, passwords included.
TEST_F(VelkStartTest, StartRemovesTheBatchFileOfAKilledRun) {
    UseScheduler(false);
    // Any tmp.bat in the start directory is deleted during the start.
    WriteFile(file("tmp.bat"), "echo off\r\nkorvane -qh \"userid=u&password=secret\"");
    CreateWindows();
    EXPECT_FALSE(fs::exists(file("tmp.bat")));
}

TEST_F(VelkStartTest, ReadableFilesGiveNoDialogs) {
    WriteFile(file("knowprods.txt"), kProductList);
    // The first start still lacks the settings file and writes its defaults. The second start
    // therefore finds all three files and reports nothing.
    WriteFile(file("handledprods.txt"), "Handled product list\n");
    {
        MessageLog first;
        CreateWindows();
        KVConsole->Show();
        EXPECT_EQ(first.messages.size(), 1u) << "only the missing settings file";
        DestroyWindows();
    }
    MessageLog second;
    CreateWindows();
    KVConsole->Show();
    EXPECT_EQ(LoadFlags, 0);
    EXPECT_TRUE(second.messages.empty());
    EXPECT_EQ(SchedulerAvailable, 1);
    // The single product line yields three tree items.
    EXPECT_EQ(KVConsole->ElTreeAvailables->Items()->Count(), 3);
}

// A damaged clip (its palette offset wraps in 32 bits) once crashed the start.
TEST_F(VelkStartTest, DamagedClipStartsWithEmptyAnimations) {
    std::string clip = ReadFile(file("Gears-03.avi"));
    size_t format = clip.find("strf");
    ASSERT_NE(format, std::string::npos);
    // Past the four-byte "strf" id and the four-byte chunk size start the stream format data; its
    // first four bytes are overwritten.
    clip.replace(format + 8, 4, "\x28\xFC\xFF\xFF");
    WriteFile(file("Gears-03.avi"), clip);
    MessageLog log;
    CreateWindows();
    KVConsole->Show();
    EXPECT_EQ(ConsoleReady, 1);
    // The damaged clip leaves both animations closed, and Play on a closed one does not make it
    // active.
    EXPECT_FALSE(KVConsole->Animate1->Open());
    EXPECT_FALSE(RunningMsg->Animate1->Open());
    RunningMsg->Animate1->Play(0, RunningMsg->Animate1->StopFrame(), 0);
    EXPECT_FALSE(RunningMsg->Animate1->Active());
}

TEST_F(VelkStartTest, LocalModeByTheArgumentInAnyCaseAndPosition) {
    struct {
        std::vector<const char*> args;
        bool local;
    } cases[] = {
        {{"velk"}, false},
        {{"velk", "/L"}, true},
        {{"velk", "x", "/l", "y"}, true},
        {{"velk", "/log"}, false},
    };
    for (const auto& c : cases) {
        // Local mode rewrites the shared UI texts, so each case resets them. Otherwise an earlier
        // case's local mode would carry over.
        UiTexts = DefaultUiTexts();
        MessageLog log;
        CreateWindows(c.args);
        EXPECT_EQ(KVConsole->LabelLocalMode->Visible(), c.local) << c.args.back();
        EXPECT_EQ(UiTexts.ServiceQueryUrl == UiTexts.TestQueryUrl, c.local) << c.args.back();
        DestroyWindows();
    }
}

TEST_F(VelkStartTest, ComSpecAndStartDirectory) {
    MessageLog log;
    CreateWindows();
    EXPECT_EQ(std::string(ComSpecPath), dir + "/cmd");
    EXPECT_EQ(std::string(StartDir), fs::current_path().string());
    EXPECT_EQ(StartDrive, 2);
    EXPECT_EQ(std::string(InstallationKey).size(), 8u);
    DestroyWindows();
    // With ComSpec empty, the stored path is empty too.
    SetComSpec("");
    CreateWindows();
    EXPECT_EQ(std::string(ComSpecPath), "");
}

TEST_F(VelkStartTest, CaptionsAndInformationLabels) {
    MessageLog log;
    CreateWindows();
    TKVConsole* w = KVConsole;
    // Captions are compared as the window carries them, spelling included.
    EXPECT_EQ(w->Caption(), "Korvane Console");
    EXPECT_EQ(w->Settings->Caption(), "Genderal Settings");
    EXPECT_EQ(w->HTMLReport->Caption(), "Latest Report");
    EXPECT_EQ(w->CheckBoxThuesday->Caption(), "Tuesday");
    EXPECT_EQ(w->CheckBoxSunday->Caption(), "Sunday");
    EXPECT_EQ(w->GroupBoxPatchFilter->Caption(), " Cosidered patches ");
    EXPECT_EQ(w->ComboBoxDOW->Items()->Strings(0), "Monday");
    EXPECT_EQ(w->RadioGroupSchedType->Items()->Count(), 6);
    EXPECT_EQ(w->LabelKVName->Caption(), "Korvane v1.1  ");
    // Each information value sits 5 pixels right of its caption's end, whatever the caption's
    // width.
    for (auto [caption, value] : {std::pair{w->LabelMachineName, w->LabelMachineInfo},
                                  std::pair{w->LabelOSType, w->LabelOSInfo}})
        EXPECT_EQ(value->Left(), caption->Left() + caption->Width() + 5);
    // Each link stands clear of its caption, at its designed place at least.
    EXPECT_GE(w->LabelWebSite->Left(), 99);
    for (auto [caption, link] : {std::pair{w->LabelLabelWebSite, w->LabelWebSite},
                                 std::pair{w->LabelLabelEmail, w->LabelEmail}})
        EXPECT_GE(link->Left(), caption->Left() + caption->Width() + 4) << caption->Caption();
    EXPECT_NE(w->LabelOSInfo->Caption().find(", Build "), std::string::npos);
    EXPECT_EQ(w->LabelProcInfo->Caption(), IntToStr(GetProcessorInfo()));
}

TEST_F(VelkStartTest, BrandingMovesTheLabelsAndReplacesTheTexts) {
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "tests/console/ui/fixtures/logo100x40.jpg",
                  file("logo.jpg"));
    WriteFile(file("custom.dat"), "ACME Hosting");
    MessageLog log;
    CreateWindows();
    TKVConsole* w = KVConsole;
    EXPECT_TRUE(w->PanelLogo->Visible());
    EXPECT_EQ(w->ImageLogo->Width(), 100);
    EXPECT_EQ(w->PanelLogo->Width(), 102);
    EXPECT_EQ(w->PanelLogo->Height(), 42);
    EXPECT_EQ(w->LabelCopyright->Left(), 48 + 112);
    EXPECT_GE(w->LabelWebSite->Left(), 99 + 112);
    EXPECT_GE(w->LabelEmail->Left(), 81 + 112);
    EXPECT_GE(w->LabelEmail->Left(), w->LabelLabelEmail->Left() + w->LabelLabelEmail->Width() + 4);
    EXPECT_EQ(w->LabelCopyright->Caption(), "Customized by Brastel s.r.l. for ACME Hosting");
    EXPECT_EQ(UiTexts.CustomisationNumber, 1);
    w->Console->SetActivePageIndex(6);
    SaveFormAsPng(*w, PicturePath("about-branded"));
}

TEST_F(VelkStartTest, NoLogoHidesThePanelAndTheLinksOpenTheirAddresses) {
    MessageLog log;
    CreateWindows();
    TKVConsole* w = KVConsole;
    EXPECT_FALSE(w->PanelLogo->Visible());
    EXPECT_EQ(w->LabelCopyright->Left(), 48);
    std::vector<std::string> opened;
    // Records each target handed to the shell opener. It is reset afterwards, so later tests open
    // addresses normally.
    SetShellOpenObserver(
        [&](const std::string&, const std::string& target) { opened.push_back(target); });
    w->LabelWebSite->Click();
    w->LabelEmail->Click();
    SetShellOpenObserver(nullptr);
    EXPECT_EQ(opened,
              (std::vector<std::string>{UiTexts.HomePageAddress,
                                        "mailto:" + UiTexts.SupportMailAddress}));
}

// A page or link that cannot be opened, by an opener that fails or is not
// there at all, is named in an Error dialog: at once when there is no opener,
// as soon as it has ended when it fails.
TEST_F(VelkStartTest, AnAddressThatCannotBeOpenedIsNamedInAnError) {
    MessageLog startup;
    CreateWindows();
    TKVConsole* w = KVConsole;
    // One directory holds an xdg-open script that exits 4, the other holds no opener at all. Each
    // in turn becomes the whole PATH.
    std::string failing = file("failing-opener"), none = file("no-opener");
    fs::create_directories(failing);
    fs::create_directories(none);
    WriteFile(failing + "/xdg-open", "#!/bin/sh\nexit 4\n");
    fs::permissions(failing + "/xdg-open", fs::perms::owner_all);
    std::string path = getenv("PATH");
    std::string help = "file://" + dir + "/help/about.htm";
    for (const std::string& opener : {failing, none}) {
        setenv("PATH", opener.c_str(), 1);
        MessageLog log;
        // Page 6 is the About page, where all three controls are.
        w->Console->SetActivePageIndex(6);
        int clicks = 0;
        for (TControl* control :
             std::initializer_list<TControl*>{w->LabelWebSite, w->LabelEmail, w->ButtHelp}) {
            control->Click();
            ++clicks;
            // A failing opener reports only after it has ended. Each click therefore waits up to 5
            // seconds, in 10 ms pumps, for its own message.
            for (int waited = 0; log.messages.size() < std::size_t(clicks) && waited < 5000;
                 waited += 10)
                PumpMessages(10);
        }
        // PATH is restored before the expectations, so a failed check cannot leave it changed for
        // later tests.
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(
            log.messages,
            (std::vector<std::string>{"Unable to open\n\n" + UiTexts.HomePageAddress,
                                      "Unable to open\n\nmailto:" + UiTexts.SupportMailAddress,
                                      "Unable to open\n\n" + help}))
            << opener;
        EXPECT_EQ(log.types, (std::vector<int>{MsgError, MsgError, MsgError})) << opener;
    }
}

TEST_F(VelkStartTest, PicturesOfEveryPage) {
    // The product list gives the products page content for its picture.
    WriteFile(file("knowprods.txt"), kProductList);
    MessageLog log;
    CreateWindows();
    KVConsole->Show();
    const char* names[] = {
        "settings", "actions", "products", "scheduling", "report", "patches", "about"};
    for (int page = 0; page < 7; ++page) {
        KVConsole->Console->SetActivePageIndex(page);
        EXPECT_TRUE(SaveFormAsPng(*KVConsole, PicturePath(std::string("main-") + names[page])));
    }
    EXPECT_TRUE(SaveFormAsPng(*FormEmailSet, PicturePath("email-dialog")));
    EXPECT_TRUE(SaveFormAsPng(*FormDownloadSettings, PicturePath("download-dialog")));
}

} // namespace
