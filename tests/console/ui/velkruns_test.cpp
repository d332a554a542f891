// "Run Now !" and "Update List": the agent followed through the real job
// chain (agent.bat, cmd, tiskel, tmp.bat, the stand-in agent) and through a
// scripted interpreter where the progress must arrive in a given order.

#include "consolefixture.h"
#include "throwaway.h"

#include "platform/vcl/extctrls.h"
#include "platform/vcl/qtbridge.h"

#include <QWidget>
#include <algorithm>
#include <sys/stat.h>

namespace {

// A fixed, 24-character timestamp lets whole log lines and memo lines be compared exactly.
const char* const kTime = "Wed Dec 16 02:57:37 2026";

// Formats a line like those in the agent's logs: the time, " | ", the code padded to 6 with at
// least 3 digits, "Event" or "Error" padded to 14, and the text. LogLine(5, "x") gives kTime + " |
// 005|Event         |x\n".
std::string LogLine(int code, const std::string& text) {
    char body[128];
    // Codes up to 17 are written as Event, higher codes as Error.
    std::snprintf(body, sizeof body, "%6.3d|%-14s|", code, code <= 17 ? "Event" : "Error");
    return std::string(kTime) + " | " + body + text + "\n";
}

// Fixture for runs. Each test either scripts the interpreter or lets the real job chain run, and
// follows the running panel with a timer.
class VelkRunTest : public ConsoleTest {
  protected:
    // The load reports of a first start are answered here.
    void Start() {
        // This log only answers the startup reports and is discarded, so each test's own
        // MessageLog sees only its run.
        MessageLog startup;
        CreateWindows();
        w = KVConsole;
        w->Show();
    }

    // An interpreter that plays the agent: each step a line and a pause.
    void ScriptedInterpreter(const std::string& steps) {
        // The script runs the given shell steps, and SetComSpec makes Run Now start it in place of
        // the interpreter.
        std::string path = file("fakecmd");
        WriteFile(path, "#!/bin/sh\n" + steps);
        fs::permissions(path, fs::perms::owner_all);
        SetComSpec(path);
    }

    // Samples the running panel while a run is followed.
    struct Sampler {
        explicit Sampler(TKVConsole* w) : timer(nullptr) {
            timer.SetInterval(20);
            timer.OnTimer = [this, w](TObject*) {
                // The first value is the number of lines shown and the second is the bar position.
                std::pair<int, int> now{w->Memo1->Lines()->Count(), w->ProgressBar1->Position()};
                if (w->PanelRunning->Visible() && (seen.empty() || seen.back() != now))
                    seen.push_back(now);
                if (w->PanelRunning->Visible() && !pictured && now.first >= 3) {
                    pictured = true;
                    SaveFormAsPng(*w, PicturePath("main-running"));
                }
            };
        }
        TTimer timer;
        std::vector<std::pair<int, int>> seen;
        bool pictured = false;
    };

    // Lets the stand-in agent pass each step only once the running panel
    // shows it, so every step is seen on the panel however loaded the
    // machine is: one sample a step, lines shown and bar position.
    struct StepFollower {
        StepFollower(TKVConsole* w, const std::string& dir) : timer(nullptr) {
            gate = dir + "/step-gate";
            progress = dir + "/lastop.log";
            setenv("KV_AGENT_STEP_GATE", gate.c_str(), 1);
            timer.SetInterval(5);
            timer.OnTimer = [this, w](TObject*) { Look(w); };
        }
        // Unsetting the variable keeps agents in later tests from waiting on a gate that no one
        // writes.
        ~StepFollower() { unsetenv("KV_AGENT_STEP_GATE"); }

        void Look(TKVConsole* w) {
            int written = LinesWritten();
            int shown = w->Memo1->Lines()->Count();
            // Nothing is recorded while the panel is hidden, while no line has been added since
            // the last pass, or while the memo still lags behind the log.
            if (!w->PanelRunning->Visible() || written <= passed || shown < written)
                return;
            seen.emplace_back(shown, w->ProgressBar1->Position());
            if (picture.empty() && shown >= 3) {
                picture = PicturePath("main-running");
                SaveFormAsPng(*w, picture);
            }
            // Remembering the count means the next sample needs a newer line, so each line gets
            // exactly one sample.
            passed = written;
            // Writing the gate file is the signal that lets the agent take its next step.
            WriteFile(gate, "");
        }

        int LinesWritten() const {
            std::string text = ReadFile(progress);
            // The lines are counted by newlines, so a last line without one is not counted.
            return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        }

        TTimer timer;
        std::string gate;
        std::string progress;
        int passed = 0;
        std::vector<std::pair<int, int>> seen;
        std::string picture;
    };

    TKVConsole* w = nullptr;
};

// The real chain runs with the username changed only on the page. kv.txt is read first to prove
// Run Now writes no settings.
TEST_F(VelkRunTest, RunNowThroughTheJobChainShowsTheReport) {
    Start();
    // The agent writes the command line it got into this file, which is checked after the run.
    setenv("KV_AGENT_ARGS", file("agent-args").c_str(), 1);
    MessageLog log;
    StepFollower follower(w, dir);
    std::string settings = ReadFile(file("kv.txt"));
    w->EditUsername->SetText("someone");
    w->BitBtnRunNow->Click();
    EXPECT_TRUE(log.messages.empty());
    // After success the console switches to page 4, where the report is loaded.
    EXPECT_EQ(w->Console->ActivePageIndex(), 4);
    EXPECT_FALSE(w->PanelRunning->Visible());
    EXPECT_TRUE(w->CloseItemEnabled());
    // The bar ends at 17, the last position the follower records.
    EXPECT_EQ(w->ProgressBar1->Position(), 17);
    for (std::string name : {"agent.bat", "scriptdata", "handledprods.txt", "report.html"})
        EXPECT_TRUE(fs::exists(file(name))) << name;
    EXPECT_EQ(ReadFile(file("kv.txt")), settings) << "Run Now writes no settings file";
    unsetenv("KV_AGENT_ARGS");
    EXPECT_NE(ReadFile(file("agent-args")).find("userid=someone&"), std::string::npos)
        << "the agent ran the command line written from the pages";
    int lines = w->Memo1->Lines()->Count();
    ASSERT_GT(lines, 3);
    // The console shows the time, two spaces and "| ". With a 24-character time, " | " starts at
    // index 25.
    EXPECT_EQ(w->Memo1->Lines()->Strings(0).find(" | "), 25u);
    EXPECT_NE(w->CppWebBrowser1->LocationURL().find("report.html"), std::string::npos);
    // The panel showed every step as it came, the bar moving forward with
    // each, up to the last step before the panel closed.
    ASSERT_EQ(follower.seen.size(), static_cast<size_t>(lines));
    for (size_t i = 0; i < follower.seen.size(); ++i) {
        EXPECT_EQ(follower.seen[i].first, static_cast<int>(i) + 1);
        if (i > 0) {
            EXPECT_GT(follower.seen[i].second, follower.seen[i - 1].second) << i;
        }
    }
    // The bar starts at 1 on the first line and rises on every following line up to 17.
    EXPECT_EQ(follower.seen.front().second, 1);
    EXPECT_EQ(follower.seen.back().second, 17);
    EXPECT_FALSE(follower.picture.empty()) << "the running panel was pictured";
    SaveFormAsPng(*w, PicturePath("main-report-after-run"));
}

TEST_F(VelkRunTest, ProgressArrivesLineByLineAndTheBarNeverMovesBack) {
    // The opening sleep lets the panel show with no lines before the first step arrives.
    std::string steps = "sleep 0.25\n";
    for (int code : {3, 2, 0, 18, 5})
        steps += "printf '" + LogLine(code, "step " + std::to_string(code)) +
                 "' >> lastop.log\nsleep 0.25\n";
    // The exit line goes to kv.log only, so it never shows among the progress lines.
    steps += "printf '" + LogLine(0, "Exitcode: 0") + "' >> kv.log\n";
    ScriptedInterpreter(steps);
    Start();
    MessageLog log;
    Sampler sampler(w);
    w->BitBtnRunNow->Click();
    // The bar for each number of lines shown: 3, 2, 0 and 18 leave it at 3.
    const int expected[] = {1, 3, 3, 3, 3, 5};
    // At least 3 distinct samples show that the progress arrived in stages, not all at once.
    ASSERT_GE(sampler.seen.size(), 3u);
    for (auto [lines, position] : sampler.seen) {
        ASSERT_LE(lines, 5);
        EXPECT_EQ(position, expected[lines]) << lines << " lines";
    }
    EXPECT_EQ(w->Memo1->Lines()->Count(), 5);
    // The code and kind columns are dropped, and the text follows the time, two spaces and "| ".
    EXPECT_EQ(w->Memo1->Lines()->Strings(0), std::string(kTime) + "  | step 3");
    EXPECT_TRUE(log.messages.empty());
}

// A run's failure and its detail come from kv.log only: the last exit code line decides, and with
// no such line or no log at all the detail is empty.
TEST_F(VelkRunTest, FailuresComeFromTheAgentLogAlone) {
    struct {
        const char* name;
        std::string script;
        const char* detail;
    } cases[] = {
        // An earlier success does not count: the last exit code line does.
        {"last exit code fails",
         "printf '" + LogLine(0, "Exitcode: 0") + LogLine(105, "x") + LogLine(110, "y") +
             LogLine(17, "Exitcode: 1") + "' >> kv.log\n",
         "Cannot download products list"},
        {"no exit code line", "printf '" + LogLine(100, "x") + "' > kv.log\n", ""},
        {"no log at all", "rm -f kv.log\n", ""},
    };
    Start();
    for (const auto& c : cases) {
        ScriptedInterpreter(c.script);
        std::strcpy(ComSpecPath, file("fakecmd").c_str());
        // Page 1 is chosen so that staying on it proves a failed run does not switch to the report
        // page.
        w->Console->SetActivePageIndex(1);
        MessageLog log;
        w->BitBtnRunNow->Click();
        EXPECT_EQ(
            log.messages,
            (std::vector<std::string>{"Error while running agent\n\n" + std::string(c.detail)}))
            << c.name;
        // None of the scripts writes lastop.log, so the memo stays empty.
        EXPECT_EQ(w->Memo1->Lines()->Count(), 0) << "no progress log: nothing shown";
        EXPECT_EQ(w->ProgressBar1->Position(), 17);
        EXPECT_EQ(w->Console->ActivePageIndex(), 1);
    }
}

TEST_F(VelkRunTest, FailingStandInAgentAndMissingInterpreter) {
    // KV_AGENT_FAIL makes the agent fail with the given code, and its detail shows in the message.
    setenv("KV_AGENT_FAIL", "110", 1);
    Start();
    {
        MessageLog log;
        w->BitBtnRunNow->Click();
        EXPECT_EQ(log.messages,
                  (std::vector<std::string>{
                      "Error while running agent\n\nCannot download products list"}));
    }
    unsetenv("KV_AGENT_FAIL");
    // With no interpreter path, the run fails without a detail. agent.bat is still written, but
    // lastop.log never appears.
    ComSpecPath[0] = '\0';
    w->Console->SetActivePageIndex(3);
    MessageLog log;
    w->BitBtnRunNow->Click();
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Error while running agent"}));
    EXPECT_EQ(w->Console->ActivePageIndex(), 3);
    EXPECT_FALSE(fs::exists(file("lastop.log")));
    EXPECT_TRUE(fs::exists(file("agent.bat")));
}

// Run as root, the console starts neither an interpreter nor an agent that
// another account could have replaced, and says why.
TEST_F(VelkRunTest, AsRootNothingAnotherAccountCouldReplaceIsStarted) {
    // The check applies only to root, and making an account needs root too.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: the check is root's, and it makes an account";
    ThrowAwayAccount account("kvvelk");
    ASSERT_TRUE(account.Made());
    Start();
    const std::string open = file("open");
    // A directory anyone may write holds a copy of cmd, so root must refuse to start it.
    fs::create_directory(open);
    chmod(open.c_str(), 0777);
    fs::copy_file(fs::path(KV_PROG_DIR) / "cmd", open + "/cmd");
    std::strcpy(ComSpecPath, (open + "/cmd").c_str());
    {
        MessageLog log;
        w->BitBtnRunNow->Click();
        EXPECT_EQ(log.messages,
                  (std::vector<std::string>{"Error while running agent\n\nKorvane refused to run "
                                            "\"" +
                                            open + "/cmd\" as root: \"" + open +
                                            "\" may be written by other accounts."}));
    }
    // korvane is replaced by a copy owned by the new account, so Update List must refuse it.
    // kv.log never appears because nothing was started.
    fs::remove(file("korvane"));
    fs::copy_file(fs::path(KV_PROG_DIR) / "korvane", file("korvane"));
    chown(file("korvane").c_str(), account.Uid(), 0);
    MessageLog log;
    w->BitBtnUpdateList->Click();
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"Error while downloading product list\n\nKorvane refused "
                                        "to run \"" +
                                        file("korvane") + "\" as root: \"" + file("korvane") +
                                        "\" belongs to another account."}));
    EXPECT_FALSE(fs::exists(file("kv.log")));
}

TEST_F(VelkRunTest, UpdateListRebuildsTheKnownListAndKeepsTheChoice) {
    // An old list with one product, which the update must replace.
    WriteFile(file("knowprods.txt"),
              "Know product list\n1|Old|Product|1|Web Servers|it|Linux|1|x\n");
    WriteFile(file("handledprods.txt"), "Handled product list\n");
    Start();
    // The stand-in agent's list: check one of its products first.
    {
        MessageLog log;
        w->BitBtnUpdateList->Click();
        ASSERT_EQ(log.messages, (std::vector<std::string>{"New product availables !"}));
        EXPECT_EQ(log.types[0], MsgInformation);
    }
    // The old list is kept in knowprods.txt.bak and the new one no longer holds the old product.
    EXPECT_NE(ReadFile(file("knowprods.txt.bak")).find("Old|Product"), std::string::npos);
    EXPECT_EQ(ReadFile(file("knowprods.txt")).find("Old|Product"), std::string::npos);
    int known = DataHandler.KnownProductCount();
    ASSERT_GT(known, 1);
    // The tree is switched to view mode 3 before its first item is checked by a user click.
    w->RadioGroupViewMode->SetItemIndex(3);
    TElTreeItem* first = w->ElTreeAvailables->Items()->Item(0);
    w->ElTreeAvailables->UserClickCheckBox(first);
    std::string checked = first->Text();

    MessageLog again;
    w->BitBtnUpdateList->Click();
    // The product count is the same as before, so the second update shows no message, and the
    // checked item stays checked.
    EXPECT_TRUE(again.messages.empty()) << "the count did not change";
    EXPECT_EQ(DataHandler.KnownProductCount(), known);
    EXPECT_EQ(w->ElTreeAvailables->Items()->Item(0)->Text(), checked);
    EXPECT_EQ(w->ElTreeAvailables->Items()->Item(0)->CheckBoxState(), cbChecked);
}

// A failed update leaves knowprods.txt as it was, makes no .bak, and leaves the tree with its 3
// items.
TEST_F(VelkRunTest, FailedUpdateLeavesListAndTree) {
    const char* list = "Know product list\n1|Old|Product|1|Web Servers|it|Linux|1|x\n";
    WriteFile(file("knowprods.txt"), list);
    Start();
    setenv("KV_AGENT_FAIL", "110", 1);
    MessageLog log;
    w->BitBtnUpdateList->Click();
    unsetenv("KV_AGENT_FAIL");
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{
                  "Error while downloading product list\n\nCannot download products list"}));
    EXPECT_EQ(ReadFile(file("knowprods.txt")), list);
    EXPECT_FALSE(fs::exists(file("knowprods.txt.bak")));
    EXPECT_EQ(w->ElTreeAvailables->Items()->Count(), 3);
}

// While a run is followed the keyboard reaches only the running panel: no
// key starts a second run, and neither Escape, Enter in a field nor the close
// box closes the console.
TEST_F(VelkRunTest, KeysDuringARunStartNothingAndCloseNothing) {
    // The agent counts its starts and runs until the test releases it.
    const std::string body =
        "echo started >> starts\n"
        "i=0\n"
        "while [ ! -e release ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n";
    // The page that holds each button and the button that starts the run.
    struct {
        const char* name;
        int page;
        std::function<TWinControl*(TKVConsole*)> button;
    } runs[] = {
        {"Run Now", 3, [](TKVConsole* w) -> TWinControl* { return w->BitBtnRunNow; }},
        {"Update List", 2, [](TKVConsole* w) -> TWinControl* { return w->BitBtnUpdateList; }},
    };
    // Pressed one per tick while the panel shows. Enter, Space and Tab are mixed so that each key
    // meets different focus states.
    const std::vector<std::pair<const char*, std::function<void(TKVConsole*)>>> actions = {
        {"Enter", [](TKVConsole* w) { PressKey(*w, VK_RETURN); }},
        {"Space", [](TKVConsole* w) { PressKey(*w, VK_SPACE); }},
        {"Tab", [](TKVConsole* w) { PressKey(*w, VK_TAB); }},
        {"Enter", [](TKVConsole* w) { PressKey(*w, VK_RETURN); }},
        {"Tab", [](TKVConsole* w) { PressKey(*w, VK_TAB); }},
        {"Tab", [](TKVConsole* w) { PressKey(*w, VK_TAB); }},
        {"Space", [](TKVConsole* w) { PressKey(*w, VK_SPACE); }},
        {"Enter", [](TKVConsole* w) { PressKey(*w, VK_RETURN); }},
        {"Escape", [](TKVConsole* w) { PressKey(*w, VK_ESCAPE); }},
        {"close box", [](TKVConsole* w) { WidgetOf(w)->close(); }},
    };
    // Run Now starts it as the interpreter, Update List by its name.
    ScriptedInterpreter(body);
    Start();
    // Update List runs korvane by name, so it is replaced by the same waiting script.
    fs::remove(file("korvane"));
    WriteFile(file("korvane"), "#!/bin/sh\n" + body);
    fs::permissions(file("korvane"), fs::perms::owner_all);
    for (const auto& run : runs) {
        fs::remove(file("starts"));
        fs::remove(file("release"));
        w->Console->SetActivePageIndex(run.page);
        // The button has the focus, so the Space pressed below starts the run.
        run.button(w)->SetFocus();
        std::size_t next = 0;
        bool panelFocused = true;
        TTimer timer(nullptr);
        timer.SetInterval(20);
        timer.OnTimer = [&](TObject*) {
            // The timer does nothing while the panel is hidden or after release has been written.
            if (!w->PanelRunning->Visible() || next > actions.size())
                return;
            // After the last action, the release file ends the script. next then passes the end so
            // the timer stops acting.
            if (next == actions.size()) {
                WriteFile(file("release"), "");
                ++next;
                return;
            }
            // This latches false if any key is pressed while the memo is not the active control.
            panelFocused = panelFocused && w->ActiveControl() == w->Memo1;
            actions[next++].second(w);
        };
        MessageLog log;
        // PressKey returns only when the run has ended.
        PressKey(*w, VK_SPACE);
        timer.SetEnabled(false);
        // Reaching size()+1 proves every action was pressed during the run and the release was
        // written.
        EXPECT_EQ(next, actions.size() + 1) << run.name;
        // A single "started" line means no key started a second run.
        EXPECT_EQ(ReadFile(file("starts")), "started\n") << run.name;
        EXPECT_TRUE(panelFocused) << run.name;
        EXPECT_TRUE(w->Visible()) << run.name;
        EXPECT_FALSE(Application->Terminated()) << run.name;
        EXPECT_EQ(log.messages.size(), 1u) << run.name << ": only the run's outcome";
        EXPECT_EQ(w->ActiveControl(), run.button(w)) << run.name << ": the focus comes back";
    }
}

} // namespace
