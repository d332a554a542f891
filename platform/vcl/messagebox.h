// A message box with one "OK" button, as the application shows it; modal,
// so the responder answers it in tests.
#pragma once

#include "platform/vcl/sysutils.h"

int ShowMessageBox(const String& text, const String& caption);
