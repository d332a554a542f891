// The test mail under a window manager: while the mail sender talks to a
// slow server, the console keeps answering the window manager and its wait
// window stays above the dialog it covers.

#include "../consolefixture.h"
#include "desktop.h"
#include "freshconsole.h"

#include "peerprocess.h"
#include "waituntil.h"

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// Returns the integer written right after the first occurrence of name in text, or 0 when name is
// absent or no digits follow it. For xwininfo output holding "Width: 320", Field(text, "Width:")
// starts just past the label, atoi skips the space, and the result is 320.
int Field(const std::string& text, const std::string& name) {
    std::size_t at = text.find(name);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + name.size());
}

// A press of the close box at the right end of the window's title bar.
void PressCloseBox(const std::string& id) {
    // xwininfo gives the client area's absolute corner and size; the frame's borders come from the
    // separate extents property read next.
    std::string geometry = RunTool({"xwininfo", "-id", id});
    std::string extents = WindowProperty(id, "_NET_FRAME_EXTENTS");
    int left = 0, right = 0, top = 0;
    // The property text after '=' lists left, right, top and bottom; only the first three are
    // read, and any that fail to parse stay 0.
    std::sscanf(extents.c_str() + extents.find('=') + 1, "%d, %d, %d", &left, &right, &top);
    // The client's right edge plus the right border, less 10 pixels, lands on the title bar's last
    // button: X 100, width 300 and right 2 give 392.
    int x = Field(geometry, "Absolute upper-left X:") + Field(geometry, "Width:") + right - 10;
    // Halfway up the top frame: a client at Y 200 under a 30-pixel top border gives 185.
    int y = Field(geometry, "Absolute upper-left Y:") - top / 2;
    RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

// Only creates the windows; the test stores the mail addresses before it shows the main window, so
// the console comes up with them.
class DesktopMailTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
    }
};

TEST_F(DesktopMailTest, WhileTheMailSenderWaitsTheConsoleAnswersAndShowsItsProgress) {
    TempDir peerDir("kv-slowsmtp-");
    // Runs the slow SMTP peer script with its argument; the script writes to the out file, from
    // which the port it listens on is read back.
    PeerProcess peer(
        {"/usr/bin/python3", KV_SOURCE_DIR "/tests/console/ui/desktop/slow_smtp_peer.py", "1.5"},
        peerDir.File("out"),
        true);
    int port = peer.ReadPort(10s);
    const char* destinations[] = {"ops@example.org"};
    // Stored before the main window shows, so the console starts with a sender and one
    // destination.
    DataHandler.SetMailAddresses("admin@example.org", 1, destinations);
    ASSERT_TRUE(ShowFreshMainWindow());
    KVConsole->EditSMTPserver->SetText("127.0.0.1");
    KVConsole->EditSMTPport->SetText(std::to_string(port));

    TForm& dialog = *FormEmailSet;
    // Both ids and the button's centre are taken on the window thread before the mail starts, so
    // the user thread only passes them to external tools and never touches the widgets.
    std::string dialogId = WindowId(dialog), waitId = WindowId(*RunningMsg);
    QWidget* test = WidgetOf(FormEmailSet->BitBtnTestMail);
    QPoint testAt = test->mapTo(test->window(), test->rect().center());
    // Finish's destructor sets done on every return from the user thread, so the window thread's
    // pump ends even when an early step fails.
    std::atomic<bool> done{false};
    bool above = false, notResponding = false, waitShown = false;
    // The user's actions run off the window thread, which stays inside the modal dialog and keeps
    // pumping events while the mail sender waits.
    Meanwhile user([&] {
        struct Finish {
            std::atomic<bool>& flag;
            ~Finish() { flag = true; }
        } finish{done};
        // Clicking before the dialog is active could send the click to another window.
        if (!WaitUntil([&] { return ActiveWindow() == dialogId; }, 10s))
            return;
        RunTool({"xdotool",
                 "mousemove",
                 "--window",
                 dialogId,
                 std::to_string(testAt.x()),
                 std::to_string(testAt.y()),
                 "click",
                 "1"});
        waitShown = WaitUntil([&] { return Viewable(waitId); }, 10s);
        if (!waitShown)
            return;
        // A higher stack position is nearer the top, so true means the wait window covers the
        // dialog.
        above = StackPosition(waitId) > StackPosition(dialogId);
        SaveScreen(PicturePath("desktop-testmail-wait"));
        PressCloseBox(dialogId);
        // The window manager pings on the press; an unanswered ping marks the
        // title within a few seconds.
        WaitUntil(
            [&] {
                if (WindowProperty(dialogId, "_NET_WM_VISIBLE_NAME").find("Not Responding") !=
                    std::string::npos)
                    notResponding = true;
                return !Viewable(waitId);
            },
            60s,
            200ms);
    });
    std::vector<std::string> messages;
    bool stayedOpen = false;
    ModalResponder responder;
    // The first modal is the e-mail dialog: its answer pumps until the user thread has ended and
    // the sent message has been recorded, then joins, notes whether the close box left the dialog
    // open (mrNone), and cancels it.
    responder.Then([&](TForm& shown) {
        PumpUntil([&] { return done.load(); }, 60000);
        PumpUntil([&] { return !messages.empty(); }, 5000);
        user.Join();
        stayedOpen = shown.ModalResult() == mrNone;
        shown.SetModalResult(mrCancel);
    });
    // Each later modal, here the notice that the mail was sent, is recorded and closed with OK.
    responder.Always([&](TForm& form) {
        messages.push_back(MessageOf(form));
        form.SetModalResult(mrOk);
    });
    // Returns only once the dialog has closed, after the join, so the flags read below are final.
    KVConsole->BitBtnEmailSettings->Click();
    EXPECT_TRUE(waitShown) << "no wait window";
    EXPECT_TRUE(above) << "the wait window is behind the dialog it covers";
    EXPECT_FALSE(notResponding) << "the window manager took the console for hung";
    EXPECT_EQ(messages, (std::vector<std::string>{"The test message has been sent."}));
    EXPECT_TRUE(stayedOpen) << "the close box pressed during the wait closed the dialog";
}

} // namespace
