// A modal dialog under a window manager that lets the user minimise it
// (openbox gives every dialog the button, whatever its hints say): the main
// window it blocks stays in sight but takes no input, so a click or a key on
// that window brings the dialog back, in front and with the focus.

#include "../consolefixture.h"
#include "desktop.h"
#include "freshconsole.h"

#include "console/ui/messages.h"
#include "peerprocess.h"

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// The window of another program: the user works there while the console
// raises a dialog. The window manager minimises such a dialog alone, and the
// main window stays as it was.
class OtherProgram {
  public:
    explicit OtherProgram(const std::string& log)
        : peer_({"/usr/bin/xmessage", "-geometry", "+0+0", "another program"}, log) {
        shown_ = WaitUntil(
            [&] {
                std::string found = RunTool({"xdotool", "search", "--name", "^xmessage$"});
                id_ = found.substr(0, found.find('\n'));
                return !id_.empty() && Viewable(id_);
            },
            10s);
    }
    // False also when its window never showed.
    bool Focus() const {
        if (!shown_)
            return false;
        RunTool({"xdotool", "windowactivate", "--sync", id_});
        return WaitUntil([&] { return ActiveWindow() == id_; }, 10s);
    }

  private:
    PeerProcess peer_;
    std::string id_;
    bool shown_ = false;
};

struct Dialog {
    const char* name;
    std::function<void()> open;
    std::function<TForm*()> form;
};

// What the user saw, step by step.
struct Steps {
    bool shown = false;
    bool minimised = false;
    bool mainInSight = false;
    bool backAfterClick = false;
    bool backAfterKey = false;
};

// The dialog id minimised with the window manager's own request, then brought
// back from the main window mainId: once by a click, once by a key.
Steps MinimiseAndBringBack(const std::string& id,
                           const std::string& mainId,
                           const std::string& picture) {
    Steps s;
    auto minimise = [&] {
        RunTool({"xdotool", "windowminimize", id});
        return WaitUntil([&] { return !Viewable(id); }, 10s);
    };
    auto back = [&] {
        return WaitUntil([&] { return Viewable(id) && ActiveWindow() == id; }, 10s);
    };
    s.shown = WaitUntil([&] { return Viewable(id) && ActiveWindow() == id; }, 10s);
    if (!s.shown)
        return s;
    s.minimised = minimise();
    s.mainInSight = Viewable(mainId);
    SaveScreen(PicturePath(picture + "-minimised"));
    if (!s.minimised || !s.mainInSight)
        return s;
    // A click on an empty part of the main window's page.
    RunTool({"xdotool", "mousemove", "--window", mainId, "420", "330", "click", "1"});
    s.backAfterClick = back();
    SaveScreen(PicturePath(picture + "-back"));
    if (!s.backAfterClick || !minimise())
        return s;
    // A key typed with the focus on the main window; Shift alone does
    // nothing in the dialog once it is back.
    RunTool({"xdotool", "windowfocus", "--sync", mainId});
    RunTool({"xdotool", "key", "shift"});
    s.backAfterKey = back();
    return s;
}

class DesktopMinimisedTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        ASSERT_TRUE(ShowFreshMainWindow());
    }
};

TEST_F(DesktopMinimisedTest, AClickOrAKeyOnTheBlockedMainWindowBringsAMinimisedDialogBack) {
    KVConsole->BitBtnDownload->SetEnabled(true);
    KVConsole->BitBtnEmailSettings->SetEnabled(true);
    const Dialog dialogs[] = {
        {"download",
         [] { KVConsole->BitBtnDownload->Click(); },
         [] { return static_cast<TForm*>(FormDownloadSettings); }},
        {"mail",
         [] { KVConsole->BitBtnEmailSettings->Click(); },
         [] { return static_cast<TForm*>(FormEmailSet); }},
        {"message",
         [] { ShowNotice(MsgInformation, "The test message has been sent."); },
         [] { return static_cast<TForm*>(DlgInfo); }},
    };
    std::string mainId = WindowId(*KVConsole);
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        OtherProgram other(file(std::string("xmessage-") + d.name + ".log"));
        ASSERT_TRUE(other.Focus());
        ASSERT_TRUE(PumpUntil([] { return QApplication::activeWindow() == nullptr; }, 10000));
        std::string id = WindowId(*d.form());
        Steps steps;
        int result = -1;
        ModalResponder responder;
        responder.Then([&](TForm& shown) {
            std::atomic<bool> done{false};
            Meanwhile user([&] {
                steps =
                    MinimiseAndBringBack(id, mainId, std::string("desktop-minimised-") + d.name);
                done = true;
            });
            PumpUntil([&] { return done.load(); }, 120000);
            user.Join();
            result = shown.ModalResult();
            shown.SetModalResult(mrCancel);
        });
        d.open();
        EXPECT_EQ(responder.Unanswered(), 0);
        EXPECT_TRUE(steps.shown) << "the dialog did not come up";
        EXPECT_TRUE(steps.minimised) << "the window manager did not minimise the dialog";
        EXPECT_TRUE(steps.mainInSight) << "the main window went with the dialog";
        EXPECT_TRUE(steps.backAfterClick) << "a click on the main window left the dialog minimised";
        EXPECT_TRUE(steps.backAfterKey) << "a key on the main window left the dialog minimised";
        EXPECT_EQ(result, mrNone) << "the dialog closed on its way";
    }
}

} // namespace
