// The application's message box under a window manager, as the download
// dialog raises it for a stored directory that does not exist: its title
// bar shows the whole title.

#include "../consolefixture.h"
#include "desktop.h"

#include "platform/vcl/stdctrls.h"

#include <QFont>
#include <QFontMetrics>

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

class DesktopMessageBoxTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        Application->SetTitle(kTitle);
        MessageLog startup; // "Unable to load settings" of a fresh directory
        KVConsole->Show();
        ASSERT_TRUE(PumpUntil([&] { return !startup.messages.empty(); }, 10000));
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

} // namespace
