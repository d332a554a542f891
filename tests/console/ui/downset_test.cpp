// The download directory dialog over a test drive table: every close stores
// the list's directory and puts the start directory back.

#include "consolefixture.h"

namespace {

// Each test gets a download directory with a patches subdirectory, a drive table, and a stored
// download directory on drive 'c' with downloading switched on.
class VelkDownloadTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        target = downloads.Path();
        fs::create_directories(target + "/patches");
        // Drive D: is a removable drive without a medium.
        SetDriveTable({{2, "/"}, {3, target + "/no-medium"}});
        CreateWindows();
        w = KVConsole;
        DataHandler.SetDownloadDir(target.c_str(), 'c');
        w->CheckBoxDownload->SetChecked(true);
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        // Cleared after the base teardown, so the drive table does not carry over into later
        // tests.
        SetDriveTable({});
    }

    // Reads the stored directory and drive letter back from DataHandler into a 1024-byte buffer.
    std::pair<std::string, int> Stored() {
        char directory[1024];
        int drive = 0;
        DataHandler.GetDownloadDir(directory, drive);
        return {directory, drive};
    }

    TempDir downloads{"kv-download-"};
    std::string target;
    TKVConsole* w = nullptr;
};

// The first opening is cancelled and still stores target on 'c'. The second moves the list to
// patches, clicks Apply, which stores nothing and leaves the dialog open, then closes it with the
// close box, which stores patches. Every close puts the working directory back to StartDir.
TEST_F(VelkDownloadTest, CancelStoresWhatTheListShowsAndRestoresTheDirectory) {
    ModalResponder responder;
    responder.Then([&](TForm& f) {
        auto& dialog = dynamic_cast<TFormDownloadSettings&>(f);
        EXPECT_EQ(dialog.DirectoryListBox11->Directory(), target);
        EXPECT_EQ(fs::current_path().string(), target) << "browsing moves the directory";
        SaveFormAsPng(f, PicturePath("download-dialog-open"));
        dialog.ButtCanc->Click();
    });
    w->BitBtnDownload->Click();
    EXPECT_EQ(Stored(), std::make_pair(target, int('c')));
    EXPECT_EQ(fs::current_path().string(), std::string(StartDir));

    responder.Then([&](TForm& f) {
        auto& dialog = dynamic_cast<TFormDownloadSettings&>(f);
        dialog.DirectoryListBox11->SetDirectory(target + "/patches");
        dialog.ButtApply->Click(); // no action: the dialog stays open
        EXPECT_EQ(Stored().first, target);
    });
    responder.Then(ModalResponder::CloseBox());
    w->BitBtnDownload->Click();
    // Both queued answers were used, so the second opening really was closed by the close box.
    EXPECT_EQ(responder.Unanswered(), 0);
    EXPECT_EQ(Stored().first, target + "/patches");
    EXPECT_EQ(fs::current_path().string(), std::string(StartDir));

    // What Apply writes lands in the program directory.
    MessageLog log;
    // The main window's Apply writes kv.txt into the current directory, which the close has set
    // back to the program directory.
    w->ButtApply->Click();
    EXPECT_TRUE(fs::exists(file("kv.txt")));
    EXPECT_FALSE(fs::exists(target + "/patches/kv.txt"));
}

// Choosing d: leaves the list on target and the focus on the drive box. OK then shows exactly one
// error, "Drive not ready.", and stores target together with the drive letter 'd'.
TEST_F(VelkDownloadTest, DriveNotReady) {
    ModalResponder responder;
    std::vector<std::string> messages;
    responder.Then([&](TForm& f) {
        auto& dialog = dynamic_cast<TFormDownloadSettings&>(f);
        dialog.DriveComboBox11->SetDrive('d');
        EXPECT_EQ(dialog.DriveComboBox11->Drive(), 'd');
        EXPECT_EQ(dialog.DirectoryListBox11->Directory(), target);
        EXPECT_TRUE(dialog.DriveComboBox11->Focused());
        dialog.ButtOK->Click();
    });
    // Each modal after the download dialog is recorded and closed with OK.
    responder.Always([&](TForm& f) {
        messages.push_back(MessageOf(f));
        if (auto* info = dynamic_cast<TDlgInfo*>(&f)) {
            EXPECT_EQ(info->MsgType, MsgError);
        }
        f.SetModalResult(mrOk);
    });
    w->BitBtnDownload->Click();
    EXPECT_EQ(messages, (std::vector<std::string>{"Drive not ready."}));
    EXPECT_EQ(Stored(), std::make_pair(target, int('d')));
    EXPECT_EQ(fs::current_path().string(), std::string(StartDir));
}

// A stored directory that has gone since: the dialog still opens, says
// why the list stays where it was, and the next opening works.
TEST_F(VelkDownloadTest, StoredDirectoryGone) {
    std::string gone = target + "/gone";
    // The stored directory does not exist, so the dialog has to keep its list where it was and
    // report the path.
    DataHandler.SetDownloadDir(gone.c_str(), 'c');
    ModalResponder responder;
    int opened = 0;
    std::vector<std::string> messages;
    responder.Always([&](TForm& f) {
        if (auto* dialog = dynamic_cast<TFormDownloadSettings*>(&f)) {
            ++opened;
            dialog->ButtCanc->Click();
            return;
        }
        // Some messages keep their text in a label named "Message"; otherwise MessageOf reads it.
        auto* text = dynamic_cast<TLabel*>(f.FindComponent("Message"));
        messages.push_back(text ? text->Caption() : MessageOf(f));
        f.SetModalResult(mrOk);
    });
    EXPECT_NO_THROW(w->BitBtnDownload->Click());
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(gone), std::string::npos) << messages[0];
    // The close stored the directory the list showed, which exists.
    EXPECT_TRUE(fs::is_directory(Stored().first)) << Stored().first;
    // The second opening shows no message, because the stored directory now exists.
    EXPECT_NO_THROW(w->BitBtnDownload->Click());
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(fs::current_path().string(), std::string(StartDir));
}

} // namespace
