/*
 * Runs the program's one application object over a Qt event loop. Run shows the main form and
 * dispatches events until terminated is set. The ProcessMessages variants let long work pump
 * events, and can discard keyboard, mouse, wheel and close events through a temporary filter.
 * Exceptions reaching RunGuarded are shown in a message box titled with the application's title.
 */
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "platform/vcl/forms.h"
#include "platform/vcl/messagebox.h"
#include "platform/vcl/qtbridge.h"

namespace {

// While installed as an application-wide filter, returning true swallows key, shortcut, mouse
// button, wheel and close events; every other event passes on.
class InputSink : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

TApplication* TheApplication() {
    static TApplication* app = new TApplication; // lives until the process ends
    return app;
}

} // namespace

// Bound during static initialisation through the function-local static, so every user shares one
// instance.
TApplication* const Application = TheApplication();

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize() {
    EnsureQtApplication();
}

void TApplication::Run() {
    EnsureQtApplication();
    if (mainForm && !terminated)
        mainForm->Show();
    // terminated is checked after each wait, so the loop ends on the first event dispatched after
    // it is set.
    while (!terminated)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::ProcessMessages() {
    EnsureQtApplication();
    // A short timer bounds the wait when nothing is pending.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(3);
    // The first pass blocks until something arrives, at worst the timer; the second then handles,
    // without waiting, what that dispatch posted.
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::DropPendingInput() {
    EnsureQtApplication();
    InputSink sink;
    qApp->installEventFilter(&sink);
    // Events queued from inside the program are delivered through the filter first, then
    // processEvents drains the window system's queue, so both kinds of input are swallowed.
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&sink);
}

void TApplication::ProcessMessagesExceptInput() {
    EnsureQtApplication();
    // The window system's input waits in its queue, to be dropped at the
    // end; input posted from within the program is dropped at once.
    InputSink sink;
    qApp->installEventFilter(&sink);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(3);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    qApp->removeEventFilter(&sink);
}

void TApplication::ShowException(const Exception& e) {
    String text = e.Message();
    // Adds a final full stop, so "Disk full" becomes "Disk full."; an empty message stays empty.
    if (!text.empty() && text.back() != '.')
        text += '.';
    ShowMessageBox(text, title);
}

void TApplication::HandleException(const std::exception& e) {
    // The program's own Exception type goes through ShowException for its message and full stop;
    // any other std::exception shows what() unchanged.
    if (const auto* ve = dynamic_cast<const Exception*>(&e))
        ShowException(*ve);
    else
        ShowMessageBox(e.what(), title);
}

void TApplication::FormDestroyed(TForm* form) {
    // Cleared only when the destroyed form is the main one, so Run never shows a deleted form.
    if (mainForm == form)
        mainForm = nullptr;
}

void RunGuarded(const std::function<void()>& action) {
    // Only std::exception and its subclasses are caught; anything else thrown by action propagates
    // to the caller.
    try {
        action();
    } catch (const std::exception& e) {
        Application->HandleException(e);
    }
}
