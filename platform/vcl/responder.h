// Test seam: answers modal dialogs without a person. While a responder
// exists, every ShowModal hands its form to the responder once the form
// is shown and activated; the answer may read and set the form's
// controls and ends the dialog by choosing a result (or clicking a button
// whose handler does). An answer that leaves the dialog open is followed
// by the next one. A dialog that finds no answer is counted as
// unanswered and closed with result 2, so a test never hangs.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/vcl/sysutils.h"

class TForm;

class ModalResponder {
  public:
    using Answer = std::function<void(TForm& form)>;

    ModalResponder(); // becomes the current responder; responders nest
    ~ModalResponder();
    ModalResponder(const ModalResponder&) = delete;
    ModalResponder& operator=(const ModalResponder&) = delete;

    ModalResponder& Then(Answer answer);   // the answer to the next dialog
    ModalResponder& Always(Answer answer); // for dialogs without a queued answer

    // Ready-made answers.
    static Answer Result(int modalResult);
    static Answer Click(const String& buttonName);
    static Answer CloseBox(); // the title bar's close box

    int Answered() const { return answered; }
    int Unanswered() const { return unanswered; }
    int Pending() const { return static_cast<int>(queue.size()); }
    // The names of the forms shown modally, in order.
    const std::vector<String>& Seen() const { return seen; }

    static ModalResponder* Current();
    // Called by ShowModal; first is true on the first call for a showing.
    void Respond(TForm& form, bool first);

  private:
    ModalResponder* previous;
    std::deque<Answer> queue;
    Answer always;
    std::vector<String> seen;
    int answered = 0;
    int unanswered = 0;
};

// Saves the form as it looks now, frame and caption bar drawn around its
// client area, as a PNG picture; false when the file cannot be written.
bool SaveFormAsPng(TForm& form, const String& path);

// Lets the message loop run for about the given time (timers fire).
void PumpMessages(int milliseconds);
// A key press on the form's focused control, as the keyboard gives it.
void PressKey(TForm& form, Word virtualKey);
// Characters typed on the keyboard into the form's focused control.
void TypeText(TForm& form, const String& text);
// The text put on the clipboard and pasted with Ctrl+V into the form's
// focused control.
void PasteText(TForm& form, const String& text);
