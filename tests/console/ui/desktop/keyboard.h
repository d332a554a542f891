#pragma once
// Walking the console's windows with the keyboard alone: keys pressed as a
// user presses them (xdotool) and the control that has the focus, read in
// the test's own process.

#include "../consolefixture.h"
#include "desktop.h"
#include "freshconsole.h"

#include "platform/vcl/qtbridge.h"

#include <QAbstractButton>
#include <QApplication>

// The focused control by name; a button inside a control (an item of a radio
// group) adds its text: "RadioGroupViewMode:Company". "-" when none has it.
inline std::string FocusName() {
    QWidget* widget = QApplication::focusWidget();
    TControl* control = ControlOf(widget);
    if (!widget || !control)
        return "-";
    std::string name = control->Name();
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button && WidgetOf(control) != widget)
        name += ":" + S(button->text());
    return name;
}

// A key as xdotool names it ("Tab", "shift+Tab", "ctrl+Tab", "Up", "Escape"),
// pressed on the active window; then the message loop runs until done() holds.
inline bool Press(const std::string& key, const std::function<bool()>& done) {
    RunTool({"xdotool", "key", key});
    return PumpUntil(done, 10000);
}

// A key that moves the focus; false when the focus stayed where it was.
inline bool PressMovingFocus(const std::string& key) {
    std::string before = FocusName();
    return Press(key, [&] { return FocusName() != before; });
}

// Where the focus goes on each of count presses of key.
inline std::vector<std::string> Walk(const std::string& key, int count) {
    std::vector<std::string> visited;
    for (int i = 0; i < count; ++i) {
        PressMovingFocus(key);
        visited.push_back(FocusName());
    }
    return visited;
}

// The form is the active window and one of its controls has the focus.
inline bool AwaitFocusIn(TForm& form) {
    std::string id = WindowId(form);
    return PumpUntil(
        [&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus->window() == WidgetOf(&form) && ActiveWindow() == id;
        },
        20000);
}

// The console's windows made and the main window shown, with the focus in it.
class KeyboardConsoleTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        CreateWindows();
        ASSERT_TRUE(ShowFreshMainWindow());
        ASSERT_TRUE(AwaitFocusIn(*KVConsole));
    }
};
