#pragma once
// "Shell open" of a file, a URL or a "mailto:" address, handed to the
// desktop's opener (xdg-open). A test can watch the requests instead.

#include "platform/win/wintypes.h"

#include <functional>
#include <string>
#include <vector>

// Greater than 32 when the request was handed on, at once; 2 (file not
// found) when the opener could not be started, 31 for an operation other than
// "open". The opener runs on, and may fail later: see TakeFailedShellOpens.
HINSTANCE ShellExecuteA(HWND window,
                        const char* operation,
                        const char* file,
                        const char* parameters,
                        const char* directory,
                        int showMode);

// The addresses whose opener has ended with a nonzero status since the last
// call, in the order they were seen to end (nothing could open them); an
// opener ended by a signal failed nothing. Openers still running stay
// followed.
std::vector<std::string> TakeFailedShellOpens();
// True while an opener that ShellExecuteA started has not been seen to end.
bool ShellOpensRunning();

// While set, ShellExecuteA calls the observer with the operation and the file
// instead of starting the opener. An empty function restores the opener.
using ShellOpenObserver =
    std::function<void(const std::string& operation, const std::string& file)>;
void SetShellOpenObserver(ShellOpenObserver observer);
