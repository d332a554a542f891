// Apply, OK, Cancel and every way of closing the main window.

#include "consolefixture.h"

namespace {

const char* const kQuestion = "All changes wiil be lost. Quit anyway ?";

// Fixture for the close tests. Start leaves the console shown with its three settings files
// removed, and the three vectors fill in the order the modal forms are answered.
class VelkCloseTest : public ConsoleTest {
  protected:
    // The startup MessageLog answers the reports that a first start shows, then goes away. The
    // files are removed only after Show, so any of them found later was written by the action
    // under test.
    void Start() {
        MessageLog startup;
        CreateWindows();
        w = KVConsole;
        w->Show();
        for (const char* name : {"kv.txt", "knowprods.txt", "handledprods.txt"})
            fs::remove(file(name));
    }

    // Answers the closing question with the given answer; records it.
    ModalResponder::Answer Answer(ModalResponder::Answer answer) {
        // Each form's text goes into messages. The Yes button's visibility and the message type
        // are recorded only for TDlgInfo forms, so yesShown and types line up with messages only
        // while every modal is a TDlgInfo. The form then goes to the given answer.
        return [this, answer](TForm& f) {
            messages.push_back(MessageOf(f));
            if (auto* dialog = dynamic_cast<TDlgInfo*>(&f)) {
                yesShown.push_back(dialog->ButtYes->Visible());
                types.push_back(dialog->MsgType);
            }
            answer(f);
        };
    }

    // The work item is looked for under the private scheduler root, not the system's.
    std::string JobPath() const { return schedulerRoot + "/tasks/KorvaneUpdateTask.job"; }

    TKVConsole* w = nullptr;
    // One entry per modal form answered through Answer, in the order the forms appeared.
    std::vector<std::string> messages;
    std::vector<bool> yesShown;
    std::vector<int> types;
};

// Apply must write every job file and the work item, keep the window, and show no modal form at
// all.
TEST_F(VelkCloseTest, ApplyWritesEveryFileAndTheWorkItemAndNeverAsks) {
    Start();
    w->CheckBoxEnableSched->SetChecked(true);
    w->EditUsername->SetText("admin");
    ModalResponder responder;
    w->ButtApply->Click();
    EXPECT_TRUE(responder.Seen().empty());
    EXPECT_TRUE(w->Visible());
    for (const char* name :
         {"kv.txt", "knowprods.txt", "handledprods.txt", "agent.bat", "scriptdata"})
        EXPECT_TRUE(fs::exists(file(name))) << name;
    // The username is the first line of kv.txt and ends with CR LF, so the first 7 characters are
    // "admin\r\n".
    EXPECT_EQ(ReadFile(file("kv.txt")).substr(0, 7), "admin\r\n");
    EXPECT_EQ(ReadFile(file("agent.bat")), "tiskel scriptdata\r\necho off\r\ncls\r\n");
    EXPECT_TRUE(fs::exists(JobPath()));
    // cron runs the work item from root's crontab.
    EXPECT_NE(ReadFile(schedulerRoot + "/spool/root").find("KorvaneUpdateTask.job"),
              std::string::npos);
}

// Default settings leave scheduling off, so OK has nothing to fail on: it writes and hides without
// asking.
TEST_F(VelkCloseTest, OkThatAppliesClosesWithoutAQuestion) {
    Start();
    ModalResponder responder;
    w->ButtOK->Click();
    EXPECT_TRUE(responder.Seen().empty());
    EXPECT_FALSE(w->Visible());
    EXPECT_TRUE(fs::exists(file("kv.txt")));
}

// With scheduling on and the scheduler unreachable, OK shows the scheduler error first and then
// the closing question. Answering No keeps the console open.
TEST_F(VelkCloseTest, OkWhoseScheduleFailsAsksAndNoKeepsTheWindow) {
    Start();
    w->CheckBoxEnableSched->SetChecked(true);
    UseScheduler(false);
    ModalResponder responder;
    // Queued answers are used in order: the first modal gets Ok, the second gets the No button.
    responder.Then(Answer(ModalResponder::Result(mrOk)));    // the schedule's error
    responder.Then(Answer(ModalResponder::Click("ButtNo"))); // the question
    w->ButtOK->Click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].substr(0, 31), "Unable to access Task Scheduler");
    EXPECT_EQ(messages[1], kQuestion);
    EXPECT_EQ(types[1], MsgWarning);
    // The error dialog has no Yes button and the question does, which gives {false, true}.
    EXPECT_EQ(yesShown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(fs::exists(file("kv.txt"))) << "written before the question";
    // The same DlgInfo form is reused, so after the question its Ok button must be back and its
    // Yes button hidden again.
    EXPECT_TRUE(DlgInfo->ButtOk->Visible()) << "the next message has its Ok button";
    EXPECT_FALSE(DlgInfo->ButtYes->Visible());

    // A later Cancel asks again; Yes closes.
    responder.Then(Answer(ModalResponder::Click("ButtYes")));
    w->ButtCanc->Click();
    EXPECT_EQ(messages.back(), kQuestion);
    EXPECT_FALSE(w->Visible());
}

// Cancel, Escape and the close box must each ask once, and No must keep the window.
TEST_F(VelkCloseTest, EveryOtherWayOfClosingAsks) {
    struct {
        const char* name;
        std::function<void(TKVConsole*)> close;
    } ways[] = {
        {"Cancel", [](TKVConsole* w) { w->ButtCanc->Click(); }},
        {"Escape", [](TKVConsole* w) { PressKey(*w, VK_ESCAPE); }},
        {"close box", [](TKVConsole* w) { w->CloseBoxPressed(); }},
    };
    Start();
    // Each pass clears the messages and uses its own responder, so each expectation sees only that
    // way's single question.
    for (const auto& way : ways) {
        messages.clear();
        ModalResponder responder;
        responder.Then(Answer(ModalResponder::Click("ButtNo")));
        way.close(w);
        EXPECT_EQ(messages, (std::vector<std::string>{kQuestion})) << way.name;
        EXPECT_TRUE(w->Visible()) << way.name;
    }
    // The question's own close box counts as yes; nothing was written.
    ModalResponder responder;
    responder.Then(Answer(ModalResponder::CloseBox()));
    w->CloseBoxPressed();
    EXPECT_FALSE(w->Visible());
    // Start removed kv.txt and no pass applied, so closing through the question wrote nothing.
    EXPECT_FALSE(fs::exists(file("kv.txt")));
}

TEST_F(VelkCloseTest, TheCloseItemIsGreyedDuringARun) {
    Start();
    // The scripted interpreter tries to close the console while it runs.
    std::string path = file("fakecmd");
    // The script sleeps 0.3 s, so a run lasts several of the 50 ms timer ticks.
    WriteFile(path, "#!/bin/sh\nsleep 0.3\n");
    fs::permissions(path, fs::perms::owner_all);
    // Run Now starts whatever ComSpecPath names, here the sleeping script.
    std::strcpy(ComSpecPath, path.c_str());
    TTimer timer(nullptr);
    timer.SetInterval(50);
    bool greyed = false;
    // Click returns only when the run ends, so the ticks fire during the run. While the panel
    // shows, each tick latches whether the close item was disabled and then tries the close box.
    timer.OnTimer = [&](TObject*) {
        if (!w->PanelRunning->Visible())
            return;
        greyed = greyed || !w->CloseItemEnabled();
        w->CloseBoxPressed();
    };
    MessageLog log;
    w->BitBtnRunNow->Click();
    // The timer is stopped as soon as the run ends, so no close attempt fires after it.
    timer.SetEnabled(false);
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(w->Visible());
    // The close attempts during the run raised no question, so the run's outcome is the only
    // message.
    EXPECT_EQ(log.messages.size(), 1u) << "only the run's outcome";
}

} // namespace

namespace {

// The port "80 80" is not an integer. Each of the four buttons must stop at one MessageBox and
// write nothing.
TEST_F(VelkCloseTest, AFieldThatDoesNotConvertEndsTheActionWithTheErrorDisplay) {
    Start();
    w->EditProxyPort->SetText("80 80");
    std::vector<String> seen;
    ModalResponder responder;
    // Every modal is answered with Ok, and its form name is recorded.
    responder.Always([&](TForm& f) {
        seen.push_back(f.Name());
        f.SetModalResult(mrOk);
    });
    for (TBitBtn* button : {w->ButtApply, w->ButtOK, w->BitBtnRunNow, w->BitBtnUpdateList})
        button->Click();
    // Four buttons giving exactly four MessageBox forms shows that each action showed the error
    // once and went no further.
    EXPECT_EQ(seen, std::vector<String>(4, "MessageBox"));
    EXPECT_TRUE(w->Visible());
    EXPECT_FALSE(fs::exists(file("kv.txt")));
    EXPECT_FALSE(fs::exists(file("agent.bat")));
}

} // namespace
