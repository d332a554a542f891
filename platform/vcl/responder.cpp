/*
 * Answers modal dialogs in tests and drives forms without a person. Responders form a stack
 * through a static top pointer: each constructor saves the previous top and each destructor
 * restores it, so responders must be destroyed in reverse order of creation. Respond takes the
 * next queued answer, or else the Always one, runs pending events, and then applies the answer or
 * cancels the form. The free functions save a form's picture with a painted frame, run the event
 * loop for a given time, and send keys, typed text or a paste to the focused widget.
 */
#include "platform/vcl/responder.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include "platform/vcl/forms.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/qtbridge.h"
#include "platform/vcl/stdctrls.h"

namespace {

// A function-local static, so the top pointer is set up on first use whatever order static objects
// are initialised in.
ModalResponder*& Top() {
    static ModalResponder* top = nullptr;
    return top;
}

// Paints a window-manager-like decoration: a two-line border, and then, when caption is not zero,
// a gradient bar with the caption in bold. If the form has a system menu, it also paints a close
// box whose cross is black, or grey when the close item is disabled.
void DrawFrame(QPainter& p, TForm& form, int frame, int caption) {
    QRect outer(0, 0, form.Width(), form.Height());
    p.fillRect(outer, QColor(212, 208, 200));
    p.setPen(QColor(64, 64, 64));
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawRect(outer.adjusted(1, 1, -2, -2));
    if (caption == 0)
        return;
    QRect bar(frame, frame, form.Width() - 2 * frame, caption - 1);
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, QColor(10, 36, 106));
    g.setColorAt(1, QColor(166, 202, 240));
    p.fillRect(bar, g);
    QFont f = ToQFont(TFont());
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // Leaves the right 20 pixels of the bar free for the close box.
    p.drawText(bar.adjusted(4, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, Q(form.Caption()));
    if (!(form.BorderIcons() & biSystemMenu))
        return;
    // A box 16 pixels wide and 14 high, two pixels below the bar's top, with two pixel columns
    // left free at the bar's right edge.
    QRect box(bar.right() - 17, bar.top() + 2, 16, 14);
    p.fillRect(box, QColor(212, 208, 200));
    p.setPen(form.CloseItemEnabled() ? Qt::black : QColor(128, 128, 128));
    p.drawLine(box.left() + 4, box.top() + 3, box.right() - 4, box.bottom() - 3);
    p.drawLine(box.right() - 4, box.top() + 3, box.left() + 4, box.bottom() - 3);
}

} // namespace

ModalResponder::ModalResponder() : previous(Top()) {
    Top() = this;
}

ModalResponder::~ModalResponder() {
    Top() = previous;
}

ModalResponder* ModalResponder::Current() {
    return Top();
}

// Queued answers are used in order, and each is used only once.
ModalResponder& ModalResponder::Then(Answer answer) {
    queue.push_back(std::move(answer));
    return *this;
}

// Replaces any earlier Always answer. It serves every dialog once the queue is empty and is never
// used up.
ModalResponder& ModalResponder::Always(Answer answer) {
    always = std::move(answer);
    return *this;
}

ModalResponder::Answer ModalResponder::Result(int modalResult) {
    return [modalResult](TForm& form) { form.SetModalResult(modalResult); };
}

// The control is looked up when the dialog is answered, not when the answer is built.
// EInvalidOperation is thrown, naming the control and the form, when no control has that name.
ModalResponder::Answer ModalResponder::Click(const String& buttonName) {
    return [buttonName](TForm& form) {
        auto* control = form.Find<TControl>(buttonName);
        if (!control)
            throw EInvalidOperation("no control " + buttonName + " on " + form.Name());
        control->Click();
    };
}

ModalResponder::Answer ModalResponder::CloseBox() {
    return [](TForm& form) { form.CloseBoxPressed(); };
}

// Called on every pass of one showing. Only the first pass records the form's name, so a dialog
// that needs several answers appears once in Seen.
void ModalResponder::Respond(TForm& form, bool first) {
    if (first)
        seen.push_back(form.Name());
    // A dialog's answer is its own from the moment it shows: a dialog that
    // the pending events open meanwhile (input given by another thread, a
    // timer) takes the next one.
    Answer answer;
    if (!queue.empty()) {
        answer = std::move(queue.front());
        queue.pop_front();
    } else if (always) {
        answer = always;
    }
    // Pending events run after the answer is taken and before it is applied, so the shown form has
    // processed its queued input and timers when the answer reads its controls.
    QApplication::processEvents(QEventLoop::AllEvents);
    // With no queued answer and no Always answer, the dialog closes as cancelled and is counted,
    // so a test can check Unanswered.
    if (!answer) {
        ++unanswered;
        form.SetModalResult(mrCancel);
        return;
    }
    ++answered;
    // answered is counted before the answer runs, so an answer that throws, such as Click for a
    // missing control, still counts.
    answer(form);
}

// The border sizes come from the difference between the outer and client sizes. For example, a 300
// by 200 form with a 292 by 173 client area gives frame (300 - 292) / 2 = 4 and caption 200 - 173
// - 8 = 19, so the image is 300 by 200 again.
bool SaveFormAsPng(TForm& form, const String& path) {
    QWidget* client = WidgetOf(&form);
    // Polishing applies the style before grab paints the client.
    client->ensurePolished();
    // A form that draws its own border shows as its client area alone.
    bool decorated = form.BorderStyle() != bsNone && !form.DrawsOwnBorder();
    int frame = decorated ? (form.Width() - form.ClientWidth()) / 2 : 0;
    int caption = decorated ? form.Height() - form.ClientHeight() - 2 * frame : 0;
    QImage image(form.ClientWidth() + 2 * frame,
                 form.ClientHeight() + 2 * frame + caption,
                 QImage::Format_RGB32);
    QPainter p(&image);
    DrawFrame(p, form, frame, caption);
    p.drawPixmap(frame, frame + caption, client->grab());
    p.end();
    return image.save(Q(path), "PNG");
}

// Runs the event loop in slices of at most 5 ms with 1 ms sleeps between them, so it lasts at
// least the given time. Zero or a negative time returns without running any events.
void PumpMessages(int milliseconds) {
    EnsureQtApplication();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Sends the press and the release directly to the focused widget, or to the form's widget when
// nothing has focus. The events carry no modifiers and no text, so only key handling reacts, not
// text input.
void PressKey(TForm& form, Word virtualKey) {
    QWidget* window = WidgetOf(&form);
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, QtKeyOf(virtualKey), Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, QtKeyOf(virtualKey), Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

namespace {

// sendEvent delivers at once, so the target's handlers have run by the time this returns.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

QWidget* FocusOf(TForm& form) {
    QWidget* window = WidgetOf(&form);
    return window->focusWidget() ? window->focusWidget() : window;
}

} // namespace

// Focus is looked up again for every character, so if one character moves the focus, the rest go
// to the new focus. Each key is Key_unknown with the character as its text; for example, "a"
// followed by U+1F600 is three UTF-16 units and two keys.
void TypeText(TForm& form, const String& text) {
    QString characters = Q(text);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        // A character beyond the first plane comes as one key of two halves.
        qsizetype length = characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        SendKey(FocusOf(form), Qt::Key_unknown, Qt::NoModifier, characters.mid(i, length));
        // Steps over the low surrogate that was already sent with its high half.
        i += length - 1;
    }
}

// Replaces the clipboard's text and then sends Ctrl+V with no text, so the text arrives only where
// the focused widget treats that shortcut as paste.
void PasteText(TForm& form, const String& text) {
    EnsureQtApplication();
    QApplication::clipboard()->setText(Q(text));
    SendKey(FocusOf(form), Qt::Key_V, Qt::ControlModifier, QString());
}
