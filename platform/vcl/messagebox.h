// A message box with one "OK" button, as the application shows it; modal,
// so the responder answers it in tests. It is wide enough for its text and
// for its caption in the window manager's title bar.
#pragma once

#include "platform/vcl/sysutils.h"

int ShowMessageBox(const String& text, const String& caption);
