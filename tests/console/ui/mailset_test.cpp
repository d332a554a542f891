// The e-mail settings dialog, its hooks on the main window, and the test
// mail sent through the real mail sender to a real SMTP server.

#include "consolefixture.h"

#include "console/settings/kvparameters.h"

#include "loopback.h"
#include "smtppeer.h"
#include "waituntil.h"

#include "platform/vcl/qtbridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>
#include <atomic>
#include <thread>

namespace {

// w and d point at the global main window and e-mail dialog created for each test.
class VelkMailTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        w = KVConsole;
        d = FormEmailSet;
    }

    void StoreAddresses(const char* sender, std::vector<const char*> destinations) {
        DataHandler.SetMailAddresses(
            sender, static_cast<int>(destinations.size()), destinations.data());
    }

    // The store keeps at most three destinations, so three 1025-byte buffers are passed and the
    // first count of them are returned.
    std::vector<std::string> StoredDestinations() {
        char sender[1024], buffers[3][1025];
        char* places[3] = {buffers[0], buffers[1], buffers[2]};
        int count = 0;
        DataHandler.GetMailAddresses(sender, count, places);
        return std::vector<std::string>(places, places + count);
    }

    // Sets the server and port, then LoadMailDialog fills the dialog from the store.
    void PrepareDialog(const std::string& server, int port) {
        d->SetSmtpServer(server);
        d->SetSmtpPort(port);
        d->LoadMailDialog();
    }

    TKVConsole* w = nullptr;
    TFormEmailSet* d = nullptr;
};

// ValidateMailSettings returns 1 for no server, 2 for a sender made only of blanks, 3 for no
// destinations, and 0 otherwise. With false it never shows a message; with true it shows one,
// except that a missing destination gets none, and five destinations return 0 but still warn.
TEST_F(VelkMailTest, ValidationStopsAtTheFirstMissingPiece) {
    struct {
        const char* server;
        const char* sender;
        int destinations;
        int result;
        const char* message;
    } cases[] = {
        {"", "   ", 0, 1, "Mail server not specified"},
        {"mail.example.org", " \t ", 1, 2, "Mail sender not specified"},
        {"mail.example.org", "a@x.org", 0, 3, nullptr},
        {"mail.example.org", "a@x.org", 5, 0, "Too many mail destinations specified"},
        {"mail.example.org", "a@x.org", 3, 0, nullptr},
    };
    for (const auto& c : cases) {
        MessageLog log;
        d->SetSmtpServer(c.server);
        d->EditFrom->SetText(c.sender);
        d->ListBoxDest->Items()->Clear();
        for (int i = 0; i < c.destinations; ++i)
            d->ListBoxDest->Items()->Add("d" + std::to_string(i) + "@x.org");
        EXPECT_EQ(d->ValidateMailSettings(false), c.result);
        EXPECT_TRUE(log.messages.empty());
        EXPECT_EQ(d->ValidateMailSettings(true), c.result);
        if (c.message) {
            ASSERT_EQ(log.messages.size(), 1u);
            // Only the message's first line, up to '\n', is compared.
            EXPECT_EQ(log.messages[0].substr(0, log.messages[0].find('\n')), c.message);
        } else {
            EXPECT_TRUE(log.messages.empty());
        }
    }
}

// Blank input adds nothing, addresses are kept untrimmed, and EditTo is emptied after each add.
// Removing index 1 selects index 0. With no selection nothing is removed. Delete, with or without
// Shift, removes the selected item, and a Delete on an empty list leaves it empty.
TEST_F(VelkMailTest, AddAndRemoveDestinations) {
    TStrings* list = d->ListBoxDest->Items();
    d->EditTo->SetText("   ");
    d->BitBtnAddDest->Click();
    EXPECT_EQ(list->Count(), 0);
    for (const char* address : {" a@x.org", "b@x.org", "c@x.org "}) {
        d->EditTo->SetText(address);
        d->BitBtnAddDest->Click();
        EXPECT_EQ(d->EditTo->Text(), "");
    }
    EXPECT_EQ(list->Strings(0), " a@x.org");
    EXPECT_EQ(list->Strings(2), "c@x.org ");
    d->ListBoxDest->SetItemIndex(1);
    d->BitBtnRemoveDest->Click();
    EXPECT_EQ(list->ToVector(), (std::vector<std::string>{" a@x.org", "c@x.org "}));
    EXPECT_EQ(d->ListBoxDest->ItemIndex(), 0);
    d->ListBoxDest->SetItemIndex(-1);
    d->BitBtnRemoveDest->Click();
    EXPECT_EQ(list->Count(), 2) << "nothing removed without a selection";
    EXPECT_EQ(d->ListBoxDest->ItemIndex(), 0);
    // OnKeyDown takes the key by reference, so it needs a Word variable.
    Word key = VK_DELETE;
    d->ListBoxDest->OnKeyDown(d->ListBoxDest, key, ssShift);
    EXPECT_EQ(list->ToVector(), (std::vector<std::string>{"c@x.org "}));
    d->ListBoxDest->OnKeyDown(d->ListBoxDest, key, 0);
    d->ListBoxDest->OnKeyDown(d->ListBoxDest, key, 0);
    EXPECT_EQ(list->Count(), 0);
}

// With a complete setup, checking notify opens no dialog and enables the settings button;
// unchecking disables it. With no destinations, checking opens the e-mail dialog, and both OK with
// the list still empty and Cancel leave the box unchecked.
TEST_F(VelkMailTest, CheckingNotifyOpensTheDialogOnlyWhenIncomplete) {
    w->EditSMTPserver->SetText("mail.example.org");
    StoreAddresses("admin@x.org", {"ops@x.org"});
    {
        MessageLog log;
        w->CheckBoxEmail->SetChecked(true);
        EXPECT_TRUE(log.responder.Seen().empty());
        EXPECT_TRUE(w->CheckBoxEmail->Checked());
        EXPECT_TRUE(w->BitBtnEmailSettings->Enabled());
    }
    w->CheckBoxEmail->SetChecked(false);
    EXPECT_FALSE(w->BitBtnEmailSettings->Enabled());

    StoreAddresses("admin@x.org", {});
    ModalResponder okEmpty;
    okEmpty.Then(ModalResponder::Click("ButtOK"));
    w->CheckBoxEmail->SetChecked(true);
    EXPECT_EQ(okEmpty.Seen(), (std::vector<String>{"FormEmailSet"}));
    EXPECT_FALSE(w->CheckBoxEmail->Checked());

    ModalResponder cancel;
    cancel.Then(ModalResponder::Click("ButtCanc"));
    w->CheckBoxEmail->SetChecked(true);
    EXPECT_FALSE(w->CheckBoxEmail->Checked());
}

// OK with five destinations shows a warning over the dialog and stores the first three; the sender
// is stored with its blanks. Cancel leaves the store and the notify box as they were, while OK
// with an emptied list clears the store and unchecks notify.
TEST_F(VelkMailTest, OkStoresTheFirstThreeAndTheButtonKeepsNotifyOnCancel) {
    w->EditSMTPserver->SetText("mail.example.org");
    StoreAddresses("admin@x.org", {"ops@x.org"});
    w->CheckBoxEmail->SetChecked(true); // complete: no dialog
    ModalResponder five;
    five.Then([](TForm& f) {
        auto& dialog = dynamic_cast<TFormEmailSet&>(f);
        dialog.EditFrom->SetText(" admin@x.org ");
        dialog.ListBoxDest->Items()->Clear();
        for (int i = 1; i <= 5; ++i)
            dialog.ListBoxDest->Items()->Add("d" + std::to_string(i) + "@x.org");
        SaveFormAsPng(f, PicturePath("email-dialog-filled"));
        dialog.ButtOK->Click();
    });
    // This answers the warning shown over the dialog.
    five.Then(ModalResponder::Result(mrOk)); // the warning
    w->BitBtnEmailSettings->Click();
    EXPECT_EQ(five.Seen(), (std::vector<String>{"FormEmailSet", "DlgInfo"}));
    EXPECT_EQ(StoredDestinations(), (std::vector<std::string>{"d1@x.org", "d2@x.org", "d3@x.org"}));
    char sender[1024], buffers[3][1025];
    char* places[3] = {buffers[0], buffers[1], buffers[2]};
    int count = 0;
    DataHandler.GetMailAddresses(sender, count, places);
    EXPECT_STREQ(sender, " admin@x.org ");
    EXPECT_TRUE(w->CheckBoxEmail->Checked());

    ModalResponder cancel;
    cancel.Then([](TForm& f) {
        auto& dialog = dynamic_cast<TFormEmailSet&>(f);
        EXPECT_EQ(dialog.ListBoxDest->Items()->Count(), 3);
        dialog.ListBoxDest->Items()->Clear();
        dialog.ButtCanc->Click();
    });
    w->BitBtnEmailSettings->Click();
    EXPECT_TRUE(w->CheckBoxEmail->Checked());
    EXPECT_EQ(StoredDestinations().size(), 3u);

    ModalResponder empty;
    empty.Then([](TForm& f) {
        auto& dialog = dynamic_cast<TFormEmailSet&>(f);
        dialog.ListBoxDest->Items()->Clear();
        dialog.ButtOK->Click();
    });
    w->BitBtnEmailSettings->Click();
    EXPECT_FALSE(w->CheckBoxEmail->Checked());
    EXPECT_TRUE(StoredDestinations().empty());
}

// The sender and each destination hold what the store keeps, counted in
// bytes: an over-long paste is cut on a whole character at the capacity, so
// the addresses stored are the ones shown.
TEST_F(VelkMailTest, OverlongPastesAreCutToWhatTheStoreKeeps) {
    // Joins times copies of piece.
    auto Repeat = [](const std::string& piece, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += piece;
        return all;
    };
    // A two-byte UTF-8 character, so byte and character counts differ.
    const std::string e = "\xC3\xA9";
    w->EditSMTPserver->SetText("mail.example.org");
    std::string from, to;
    ModalResponder answers;
    answers.Then([&](TForm& f) {
        auto& dialog = dynamic_cast<TFormEmailSet&>(f);
        // Each edit's limit is its store's capacity less one byte for the terminator.
        EXPECT_EQ(dialog.EditFrom->MaxLength(), kSettingsTextSize - 1);
        EXPECT_EQ(dialog.EditTo->MaxLength(), kDestinationSize - 1);
        dialog.EditFrom->SetFocus();
        // 700 characters are 1400 bytes, more than either capacity; the expected 511 and 512
        // characters are 1022 and 1024 bytes, cut on whole characters.
        PasteText(f, Repeat(e, 700));
        dialog.EditTo->SetFocus();
        PasteText(f, Repeat(e, 700));
        dialog.BitBtnAddDest->SetFocus();
        // Space on the focused add button adds EditTo's text as the first destination.
        PressKey(f, VK_SPACE);
        from = dialog.EditFrom->Text();
        to = dialog.ListBoxDest->Items()->Strings(0);
        dialog.ButtOK->Click();
    });
    w->BitBtnEmailSettings->Click();
    EXPECT_EQ(from, Repeat(e, 511));
    EXPECT_EQ(to, Repeat(e, 512));
    char sender[1024], buffers[3][1025];
    char* places[3] = {buffers[0], buffers[1], buffers[2]};
    int count = 0;
    DataHandler.GetMailAddresses(sender, count, places);
    EXPECT_EQ(std::string(sender), from);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(buffers[0]), to);
}

// OK without a server shows "Mail server not specified" over the dialog, which stays open until
// the third answer cancels it.
TEST_F(VelkMailTest, OkWithoutServerStaysOpen) {
    ModalResponder responder;
    responder.Then([](TForm& f) { dynamic_cast<TFormEmailSet&>(f).ButtOK->Click(); });
    responder.Then(ModalResponder::Result(mrOk)); // "Mail server not specified"
    responder.Then(ModalResponder::Click("ButtCanc"));
    w->BitBtnEmailSettings->Click();
    // The message came over the dialog, which stayed open for the next answer.
    EXPECT_EQ(responder.Seen(), (std::vector<String>{"FormEmailSet", "DlgInfo"}));
    EXPECT_EQ(responder.Unanswered(), 0);
    EXPECT_EQ(responder.Pending(), 0);
}

// Sends through a real SMTP peer that needs the login set here; afterwards the peer's first
// message is checked for sender, all three recipients, login and body text, and the wait window is
// hidden.
TEST_F(VelkMailTest, TestMailReachesTheServer) {
    TempDir spool("kv-smtp-");
    SmtpPeer peer(spool.Path(), "mailer", "secret");
    PrepareDialog("127.0.0.1", peer.Port());
    d->SmtpAuth = 2;
    d->SmtpUser = "mailer";
    d->SmtpPassword = "secret";
    d->EditFrom->SetText("admin@example.org");
    for (const char* to : {"ops@example.org", "b@example.org", "c@example.org"})
        d->ListBoxDest->Items()->Add(to);
    MessageLog log;
    d->BitBtnTestMail->Click();
    ASSERT_EQ(log.messages, (std::vector<std::string>{"The test message has been sent."}));
    EXPECT_EQ(log.types[0], MsgInformation);
    EXPECT_FALSE(RunningMsg->Visible());
    ReceivedMail mail;
    ASSERT_TRUE(peer.Message(1, &mail));
    EXPECT_EQ(mail.From, "admin@example.org");
    EXPECT_EQ(mail.Recipients.size(), 3u);
    EXPECT_EQ(mail.Login, "mailer");
    EXPECT_NE(mail.Data.find("test message sent by the Korvane Console"), std::string::npos);
    EXPECT_NE(mail.Data.find("Korvane Test"), std::string::npos);
}

// A closed port gives a connection error, logged as 317; with mailtest.txt removed, a reachable
// server gives a file open error, logged as 305. Each shows the catalogue title followed by the
// mail advice.
TEST_F(VelkMailTest, FailuresAreLoggedWithTheirCatalogueTitle) {
    struct {
        bool withBody;
        const char* title;
        int code;
    } cases[] = {{true, "Connection error.", 317}, {false, "File open error.", 305}};
    TempDir spool("kv-smtp-");
    SmtpPeer peer(spool.Path(), "mailer", "secret");
    for (const auto& c : cases) {
        // Nothing listens on a closed port; the body is read once connected.
        if (!c.withBody)
            fs::remove(file("mailtest.txt"));
        // Taken before each case so that only the lines this case adds to the log are searched.
        std::string before = ReadFile(ConsoleLogPath());
        PrepareDialog("127.0.0.1", c.withBody ? FreeLoopbackPort() : peer.Port());
        d->EditFrom->SetText("admin@example.org");
        d->ListBoxDest->Items()->Add("ops@example.org");
        MessageLog log;
        d->BitBtnTestMail->Click();
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], std::string(c.title) + "\n\n" + UiTexts.MailAdvice);
        EXPECT_EQ(log.types[0], MsgError);
        std::string added = ReadFile(ConsoleLogPath()).substr(before.size());
        EXPECT_NE(added.find("   " + std::to_string(c.code) + "|Mailer Error  |"),
                  std::string::npos)
            << added;
    }
    // Neither failure delivered anything to the peer.
    EXPECT_EQ(peer.MessageCount(), 0);
}

// With no destination, clicking does nothing. With corvix removed, only the mail advice shows and
// the console log stays unchanged.
TEST_F(VelkMailTest, MailSenderThatCannotStartAndEmptyListStartNothing) {
    PrepareDialog("127.0.0.1", 25);
    d->EditFrom->SetText("admin@example.org");
    {
        MessageLog log;
        d->BitBtnTestMail->Click();
        EXPECT_TRUE(log.messages.empty()) << "no destination: nothing at all";
    }
    fs::remove(file("corvix"));
    d->ListBoxDest->Items()->Add("ops@example.org");
    std::string before = ReadFile(ConsoleLogPath());
    MessageLog log;
    d->BitBtnTestMail->Click();
    EXPECT_EQ(log.messages, (std::vector<std::string>{UiTexts.MailAdvice}));
    EXPECT_EQ(ReadFile(ConsoleLogPath()), before);
}

// Keys typed and the close box pressed while the wait window shows reach
// nothing once the mail sender has ended: no second test mail, no closing.
TEST_F(VelkMailTest, InputDuringTheWaitStartsNoSecondTestMail) {
    fs::remove(file("corvix"));
    WriteFile(file("corvix"),
              "#!/bin/sh\necho started >> starts\ni=0\n"
              "while [ ! -e release ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n");
    fs::permissions(file("corvix"), fs::perms::owner_all);
    PrepareDialog("127.0.0.1", 25);
    std::vector<std::string> messages;
    bool stayedOpen = false;
    std::atomic<bool> inputHandled{false};
    ModalResponder responder;
    // Showing the dialog fills it from the store: the test fills it after.
    responder.Then([&](TForm& dialog) {
        d->EditFrom->SetText("admin@example.org");
        d->ListBoxDest->Items()->Add("ops@example.org");
        // With the focus on the test button, Space starts the test mail and the typed keys go to
        // the same button.
        d->BitBtnTestMail->SetFocus();
        QWidget* focused = QApplication::focusWidget();
        QWidget* window = WidgetOf(&dialog);
        // The user keeps typing while the window thread only polls.
        std::thread typist([&, focused, window] {
            WaitUntil([&] { return fs::exists(file("starts")); }, std::chrono::seconds(30));
            for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
                QApplication::postEvent(focused,
                                        new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
                QApplication::postEvent(focused,
                                        new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
            }
            QApplication::postEvent(window, new QCloseEvent);
            // Posted events go in order: once this call has run, the keys and
            // the close have reached the wait.
            QMetaObject::invokeMethod(
                window, [&] { inputHandled = true; }, Qt::QueuedConnection);
            WaitUntil([&] { return inputHandled.load(); }, std::chrono::seconds(30));
            // The sender ends only after the input has been handled, so every key and the close
            // arrived during the wait.
            WriteFile(file("release"), "");
        });
        // Starts the test mail; the join then waits until the typist has released the sender.
        PressKey(dialog, VK_SPACE);
        typist.join();
        // Gives any late effect of the posted input time to show before the dialog's state is
        // read.
        PumpMessages(100);
        stayedOpen = dialog.ModalResult() == mrNone;
        dialog.SetModalResult(mrCancel);
    });
    responder.Always([&](TForm& form) {
        messages.push_back(MessageOf(form));
        form.SetModalResult(mrOk);
    });
    d->ShowModal();
    // Exactly one start, so none of the typed keys started a second test mail.
    EXPECT_EQ(ReadFile(file("starts")), "started\n");
    EXPECT_EQ(messages, (std::vector<std::string>{"The test message has been sent."}));
    EXPECT_TRUE(stayedOpen) << "the e-mail dialog was closed during the wait";
    EXPECT_FALSE(RunningMsg->Visible());
}

} // namespace
