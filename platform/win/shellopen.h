#pragma once
// "Shell open" of a file, a URL or a "mailto:" address, handed to the
// desktop's opener (xdg-open). A test can watch the requests instead.

#include "platform/win/wintypes.h"

#include <functional>
#include <string>

// Greater than 32 when the request was handed on; 2 (file not found) when the
// opener could not be started, 31 for an operation other than "open" or when
// the opener failed within half a second (nothing can open the address).
HINSTANCE ShellExecuteA(HWND window,
                        const char* operation,
                        const char* file,
                        const char* parameters,
                        const char* directory,
                        int showMode);

// While set, ShellExecuteA calls the observer with the operation and the file
// instead of starting the opener. An empty function restores the opener.
using ShellOpenObserver =
    std::function<void(const std::string& operation, const std::string& file)>;
void SetShellOpenObserver(ShellOpenObserver observer);
