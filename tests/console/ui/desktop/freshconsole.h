#pragma once
// The main window of a fresh program directory, shown on the test display.

#include "../consolefixture.h"
#include "desktop.h"

// Shows the main window and lets the message loop run until its start has
// said that it found no settings; false when it never does.
inline bool ShowFreshMainWindow() {
    MessageLog startup; // "Unable to load settings" of a fresh directory
    KVConsole->Show();
    return PumpUntil([&] { return !startup.messages.empty(); }, 10000);
}
