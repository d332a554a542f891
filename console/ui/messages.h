#pragma once
// The three forms in which the console shows a message, all through the one
// message dialog: a dialog with a title and a detail, a one-line notice, and
// a question with Yes and No.

#include "platform/vcl/sysutils.h"

// Title, an empty line and the detail, with the single Ok button.
void ShowMessageDialog(int type, const String& title, const String& detail);

// One line, with the single Ok button.
void ShowNotice(int type, const String& text);

// One line with Yes and No ("No" focused); the dialog has its single Ok
// button again afterwards. Returns the modal result: 6 Yes, 7 No, 2 when
// the question was closed through its title bar.
int AskQuestion(int type, const String& question);
