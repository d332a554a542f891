// Help and the About links under a window manager, with openers that stand
// in for xdg-open: one that fails, however late, is named in an Error
// dialog; one that succeeds or keeps running while the browser stays open
// shows nothing; the console answers the user while an opener runs.

#include "../consolefixture.h"
#include "desktop.h"
#include "freshconsole.h"

#include <csignal>

namespace {

class DesktopOpenerTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        oldPath = getenv("PATH");
        ASSERT_TRUE(ShowFreshMainWindow());
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        ConsoleTest::TearDown();
    }

    // The opener found first on PATH: a shell script of these lines. It
    // notes when it starts and when it has ended.
    void UseOpener(const std::string& lines) {
        std::string openers = file("openers");
        fs::create_directories(openers);
        WriteFile(openers + "/xdg-open",
                  "#!/bin/sh\necho $$ > '" + file("opener.pid") + "'\n" + lines + "\nstatus=$?\n" +
                      "touch '" + file("opener.done") + "'\nexit $status\n");
        fs::permissions(openers + "/xdg-open", fs::perms::owner_all);
        setenv("PATH", (openers + ":/usr/bin:/bin").c_str(), 1);
    }
    bool OpenerStarted() const { return fs::exists(file("opener.pid")); }
    bool OpenerEnded() const { return fs::exists(file("opener.done")); }

    std::string oldPath;
};

// xdg-open without a browser tries its list and gives up after about 1.5 s
// with status 3.
TEST_F(DesktopOpenerTest, AnOpenerThatFailsLateIsNamedAndTheConsoleAnswersMeanwhile) {
    UseOpener("sleep 1.5\n(exit 3)");
    std::string help = "file://" + dir + "/help/generalsettings.htm";
    std::string mainId = WindowId(*KVConsole);
    ASSERT_TRUE(PumpUntil([&] { return ActiveWindow() == mainId; }, 10000));
    MessageLog log;
    log.responder.Always([&](TForm& shown) {
        log.messages.push_back(MessageOf(shown));
        log.types.push_back(DlgInfo->MsgType);
        SaveScreen(PicturePath("desktop-opener-failed"));
        shown.SetModalResult(mrOk);
    });
    ClickControl(KVConsole->ButtHelp);
    ASSERT_TRUE(PumpUntil([&] { return OpenerStarted(); }, 10000));
    ClickControl(KVConsole->CheckBoxClearKey);
    // The check box follows its click while the opener still runs.
    EXPECT_TRUE(PumpUntil([] { return KVConsole->CheckBoxClearKey->Checked(); }, 1000));
    EXPECT_FALSE(OpenerEnded()) << "the click waited for the opener";
    EXPECT_TRUE(log.messages.empty());
    EXPECT_TRUE(PumpUntil([&] { return !log.messages.empty(); }, 10000)) << "no Error dialog";
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Unable to open\n\n" + help}));
    EXPECT_EQ(log.types, (std::vector<int>{MsgError}));
}

struct QuietOpener {
    const char* name;
    const char* lines;
    bool keepsRunning; // the browser it started stays open
};

TEST_F(DesktopOpenerTest, AnOpenerThatSucceedsOrKeepsRunningShowsNothing) {
    const QuietOpener openers[] = {
        {"succeeds at once", "true", false},
        {"succeeds late", "sleep 1.5", false},
        {"keeps running", "exec sleep 60", true},
    };
    KVConsole->Console->SetActivePageIndex(6);
    for (const QuietOpener& opener : openers) {
        SCOPED_TRACE(opener.name);
        fs::remove(file("opener.pid"));
        fs::remove(file("opener.done"));
        UseOpener(opener.lines);
        MessageLog log;
        ClickControl(KVConsole->LabelWebSite);
        ASSERT_TRUE(PumpUntil([&] { return OpenerStarted(); }, 10000));
        if (opener.keepsRunning) {
            // Longer than an opener takes to fail; then the browser is closed.
            PumpUntil([] { return false; }, 2500);
            EXPECT_TRUE(log.messages.empty());
            kill(std::stoi(ReadFile(file("opener.pid"))), SIGTERM);
        } else {
            ASSERT_TRUE(PumpUntil([&] { return OpenerEnded(); }, 10000));
        }
        // Time for a failure to be noticed, were there one.
        PumpUntil([] { return false; }, 500);
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    }
    SaveScreen(PicturePath("desktop-opener-about"));
}

} // namespace
