// The application's message box under a window manager, as the download
// dialog raises it for a stored directory that does not exist: its title
// bar shows the whole title, and it is modal over that dialog, which no
// Escape closes under it.

#include "../consolefixture.h"
#include "desktop.h"
#include "freshconsole.h"

#include "platform/vcl/stdctrls.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

const char* const kTitle = "Korvane Console";

// A directory with a name as short as names go, which does not exist: the
// shorter the message, the more the title decides the width.
std::string ShortMissingDirectory() {
    for (char letter = 'q'; letter <= 'z'; ++letter) {
        std::string top = std::string("/") + letter;
        if (!fs::exists(top))
            return top + "/dir";
    }
    return "/kv-missing/dir";
}

// The window's frame as the window manager drew it: the client's width and
// the borders it added (_NET_FRAME_EXTENTS: left, right, top, bottom).
struct Frame {
    int clientWidth = 0;
    int left = 0, right = 0, top = 0;
    int Width() const { return clientWidth + left + right; }
};

Frame FrameOf(const std::string& id) {
    Frame f;
    std::string geometry = RunTool({"xwininfo", "-id", id});
    std::size_t at = geometry.find("Width:");
    if (at != std::string::npos)
        f.clientWidth = std::atoi(geometry.c_str() + at + 6);
    std::string extents = WindowProperty(id, "_NET_FRAME_EXTENTS");
    at = extents.find('=');
    if (at != std::string::npos)
        std::sscanf(extents.c_str() + at + 1, "%d, %d, %d", &f.left, &f.right, &f.top);
    return f;
}

// What the title needs in openbox's title bar, as its configuration here has
// it: the title in "sans", 8 points, bold, beside four buttons (titleLayout
// NLIMC: icon, iconify, maximise, close), each no wider than the bar is high.
int TitleNeeds(const std::string& title, const Frame& frame) {
    QFont font("Sans");
    font.setPointSize(8);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(QString::fromStdString(title)) + 4 * frame.top;
}

bool IsMessageBox(const QWidget* window) {
    const TControl* control = ControlOf(window);
    return control && control->Name() == "MessageBox";
}

bool MessageBoxShowing() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && IsMessageBox(window))
            return true;
    return false;
}

// What the windows do, seen in the test's own process: the message box's
// window once it shows, and whether the download dialog went while a
// message box was still showing.
class WindowSpy : public QObject {
  public:
    WindowSpy() { qApp->installEventFilter(this); }
    ~WindowSpy() override { qApp->removeEventFilter(this); }

    std::atomic<unsigned long long> boxId{0};
    bool dialogWentUnderTheBox = false;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(object);
        if (!window || !window->isWindow())
            return false;
        if (event->type() == QEvent::Show && IsMessageBox(window))
            boxId = window->winId();
        if (event->type() == QEvent::Hide && !event->spontaneous() &&
            ControlOf(window) == FormDownloadSettings && MessageBoxShowing())
            dialogWentUnderTheBox = true;
        return false;
    }
};

// Ends every modal loop of the download dialog and its box from another
// thread, so that a test that went wrong does not hang.
void EndTheDialog() {
    QMetaObject::invokeMethod(
        qApp,
        [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (IsMessageBox(window) && window->isVisible())
                    dynamic_cast<TForm*>(ControlOf(window))->SetModalResult(mrCancel);
            FormDownloadSettings->SetModalResult(mrCancel);
        },
        Qt::QueuedConnection);
}

// What the user saw, step by step.
struct Seen {
    bool boxShown = false;
    bool boxOverTheDialog = false;
    bool boxModal = false;
    bool boxClosed = false;
    bool dialogOpenAfterTheBox = false;
    bool dialogClosed = false;
    bool boxGone = false;
};

std::string Hex(const std::string& id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", std::stoul(id));
    return text;
}

class DesktopMessageBoxTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        Application->SetTitle(kTitle);
        ASSERT_TRUE(ShowFreshMainWindow());
        KVConsole->BitBtnDownload->SetEnabled(true);
        missing = ShortMissingDirectory();
        DataHandler.SetDownloadDir(missing.c_str(), 'c');
    }

    std::string missing;
};

TEST_F(DesktopMessageBoxTest, TheTitleBarShowsTheWholeTitle) {
    std::string text, caption;
    Frame frame;
    bool shown = false;
    ModalResponder responder;
    responder.Then([&](TForm& box) {
        text = box.Find<TLabel>("Message")->Caption();
        caption = box.Caption();
        std::string id = WindowId(box);
        std::atomic<bool> done{false};
        Meanwhile look([&] {
            shown = WaitUntil(
                [&] {
                    return Viewable(id) && ActiveWindow() == id &&
                           !WindowProperty(id, "_NET_FRAME_EXTENTS").empty();
                },
                10s);
            if (shown) {
                frame = FrameOf(id);
                SaveScreen(PicturePath("desktop-messagebox-title"));
            }
            done = true;
        });
        PumpUntil([&] { return done.load(); }, 30000);
        look.Join();
        box.SetModalResult(mrOk);
    });
    responder.Then(ModalResponder::Click("ButtCanc"));
    KVConsole->BitBtnDownload->Click();
    EXPECT_EQ(responder.Unanswered(), 0);
    ASSERT_TRUE(shown) << "no message box";
    EXPECT_EQ(text, "Cannot open directory " + missing + ".");
    EXPECT_EQ(caption, kTitle);
    EXPECT_GE(frame.Width(), TitleNeeds(kTitle, frame))
        << "the title bar is " << frame.Width() << " pixels wide";
}

struct Escapes {
    const char* name;
    std::vector<std::string> keys;
};

// Escape reaches no dialog under its message box, once or twice in quick
// succession: the box's own Ok closes it and leaves the dialog open, which
// Escape then closes, and no box is left.
TEST_F(DesktopMessageBoxTest, EscapeNeverClosesTheDialogUnderItsBox) {
    const Escapes rows[] = {{"once", {"Escape"}}, {"twice", {"Escape", "Escape"}}};
    std::string mainId = WindowId(*KVConsole), dialogId = WindowId(*FormDownloadSettings);
    for (const Escapes& row : rows) {
        SCOPED_TRACE(row.name);
        // The close stored the directory that the list showed instead.
        DataHandler.SetDownloadDir(missing.c_str(), 'c');
        ASSERT_TRUE(PumpUntil([&] { return ActiveWindow() == mainId; }, 10000));
        WindowSpy spy;
        Seen seen;
        std::string picture = std::string("desktop-messagebox-escape-") + row.name;
        Meanwhile user([&] {
            std::string box;
            seen.boxShown = WaitUntil(
                [&] {
                    box = std::to_string(spy.boxId.load());
                    return spy.boxId != 0 && Viewable(box) && ActiveWindow() == box;
                },
                10s);
            if (!seen.boxShown) {
                EndTheDialog();
                return;
            }
            seen.boxOverTheDialog =
                WindowProperty(box, "WM_TRANSIENT_FOR").find(Hex(dialogId)) != std::string::npos;
            seen.boxModal = WindowProperty(box, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL") !=
                            std::string::npos;
            std::vector<std::string> keys = {"xdotool", "key", "--delay", "0"};
            keys.insert(keys.end(), row.keys.begin(), row.keys.end());
            RunTool(keys);
            SaveScreen(PicturePath(picture));
            // The box's Ok comes after the Escapes: once it has closed the
            // box, the Escapes have been through too.
            RunTool({"xdotool", "key", "Return"});
            seen.boxClosed = WaitUntil([&] { return !Viewable(box); }, 10s);
            seen.dialogOpenAfterTheBox = Viewable(dialogId);
            SaveScreen(PicturePath(picture + "-ok"));
            if (!seen.boxClosed || !seen.dialogOpenAfterTheBox ||
                !WaitUntil([&] { return ActiveWindow() == dialogId; }, 10s)) {
                EndTheDialog();
                return;
            }
            RunTool({"xdotool", "key", "Escape"});
            seen.dialogClosed = WaitUntil([&] { return !Viewable(dialogId); }, 10s);
            seen.boxGone = !Viewable(box);
            if (!seen.dialogClosed)
                EndTheDialog();
        });
        // No responder: the dialog and its box run the real modal loops.
        KVConsole->BitBtnDownload->Click();
        user.Join();
        EXPECT_TRUE(seen.boxShown) << "no message box";
        EXPECT_TRUE(seen.boxOverTheDialog) << "the box does not stand over its dialog";
        EXPECT_TRUE(seen.boxModal) << "the box is not modal";
        EXPECT_TRUE(seen.boxClosed) << "Ok left the box open";
        EXPECT_TRUE(seen.dialogOpenAfterTheBox) << "an Escape closed the dialog under its box";
        EXPECT_TRUE(seen.dialogClosed) << "Escape left the dialog open";
        EXPECT_TRUE(seen.boxGone) << "the box outlived the dialog";
        EXPECT_FALSE(spy.dialogWentUnderTheBox) << "the dialog went while its box showed";
        EXPECT_FALSE(MessageBoxShowing()) << "a box is left";
        EXPECT_EQ(FormDownloadSettings->ModalResult(), mrCancel);
    }
}

// Should the dialog go anyway while its box shows (the program hides it),
// the box goes with it at once: no box stays over the main window.
TEST_F(DesktopMessageBoxTest, ABoxGoesWithItsDialog) {
    std::string mainId = WindowId(*KVConsole), dialogId = WindowId(*FormDownloadSettings);
    ASSERT_TRUE(PumpUntil([&] { return ActiveWindow() == mainId; }, 10000));
    WindowSpy spy;
    bool boxShown = false, dialogGone = false, boxGone = false;
    Meanwhile user([&] {
        std::string box;
        boxShown = WaitUntil(
            [&] {
                box = std::to_string(spy.boxId.load());
                return spy.boxId != 0 && Viewable(box) && ActiveWindow() == box;
            },
            10s);
        if (boxShown) {
            QMetaObject::invokeMethod(
                qApp, [] { FormDownloadSettings->Hide(); }, Qt::QueuedConnection);
            dialogGone = WaitUntil([&] { return !Viewable(dialogId); }, 10s);
            boxGone = WaitUntil([&] { return !Viewable(box); }, 5s);
            SaveScreen(PicturePath("desktop-messagebox-dialog-gone"));
        }
        // The hidden dialog's own loop is still waiting for an answer.
        EndTheDialog();
    });
    KVConsole->BitBtnDownload->Click();
    user.Join();
    ASSERT_TRUE(boxShown) << "no message box";
    EXPECT_TRUE(dialogGone);
    EXPECT_TRUE(boxGone) << "the box stayed over the main window";
    EXPECT_FALSE(MessageBoxShowing()) << "a box is left";
}

} // namespace
