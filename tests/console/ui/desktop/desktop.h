#pragma once
// Window tests under a real X server with a real window manager: the test
// binary's windows go to a private Xvfb display run by openbox, input comes
// as real key presses and clicks (xdotool), and what the window manager
// thinks of a window is read back from its properties (xprop).

#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/responder.h"
#include "waituntil.h"
#include "xsession.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// One X session for the whole binary, made before Qt starts.
class DesktopEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { session = std::make_unique<XSession>(); }
    void TearDown() override { session.reset(); }

  private:
    std::unique_ptr<XSession> session;
};

inline ::testing::Environment* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

inline std::string WindowId(TForm& form) {
    return std::to_string(WidgetOf(&form)->winId());
}

// Lets the message loop run until ready() holds; false once limit has passed.
inline bool PumpUntil(const std::function<bool()>& ready, int milliseconds) {
    return WaitUntil(
        [&] {
            if (ready())
                return true;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            return false;
        },
        std::chrono::milliseconds(milliseconds),
        std::chrono::milliseconds(2));
}

// A property of a window as xprop prints it ("" when it has none).
inline std::string WindowProperty(const std::string& id, const std::string& property) {
    std::string text = RunTool({"xprop", "-id", id, property});
    return text.find("not found") == std::string::npos ? text : "";
}

// The managed windows from bottom to top, as the window manager stacks them.
inline std::vector<std::string> StackingOrder() {
    std::string text = RunTool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
    std::vector<std::string> ids;
    std::size_t at = text.find('#');
    std::istringstream list(at == std::string::npos ? "" : text.substr(at + 1));
    std::string item;
    while (std::getline(list, item, ','))
        ids.push_back(std::to_string(std::stoul(item, nullptr, 16)));
    return ids;
}

inline int StackPosition(const std::string& id) {
    std::vector<std::string> order = StackingOrder();
    auto at = std::find(order.begin(), order.end(), id);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

// Mapped and not hidden by the window manager (minimised windows are not).
inline bool Viewable(const std::string& id) {
    return RunTool({"xwininfo", "-id", id}).find("IsViewable") != std::string::npos;
}

// A left click on the middle of a control, as the mouse gives it; the
// message loop must run for the control to see it.
inline void ClickControl(TControl* control) {
    QWidget* widget = WidgetOf(control);
    QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    RunTool({"xdotool",
             "mousemove",
             "--window",
             std::to_string(widget->window()->winId()),
             std::to_string(at.x()),
             std::to_string(at.y()),
             "click",
             "1"});
}

inline std::string ActiveWindow() {
    std::string text = RunTool({"xdotool", "getactivewindow"});
    return text.substr(0, text.find('\n'));
}

// The whole screen as a PNG picture.
inline void SaveScreen(const std::string& path) {
    RunTool({"import", "-window", "root", path});
}

// Work for another thread (real input, reading properties) while the test's
// thread runs the message loop; joined when the object goes.
class Meanwhile {
  public:
    explicit Meanwhile(std::function<void()> work) : thread_(std::move(work)) {}
    ~Meanwhile() { Join(); }
    void Join() {
        if (thread_.joinable())
            thread_.join();
    }

  private:
    std::thread thread_;
};
