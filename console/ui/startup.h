#pragma once
// Small pieces of the main window's start-up that need no window.

#include <string>

// True when any argument after the program name, lower-cased, equals "/l".
bool HasLocalModeSwitch(int argc, const char* const* argv);

// The operating-system line of the About page: name, service pack and build,
// the service pack and its comma left out when there is none.
std::string
OsInfoLine(const std::string& name, const std::string& servicePack, const std::string& buildNumber);

// The address the Help buttons open: the program directory as a file URL,
// a slash and the help page.
std::string HelpPageUrl(const char* startDir, const std::string& helpPage);

// Hands the help page of the program directory to the desktop's browser.
void OpenHelpPage(const std::string& helpPage);
// Hands a page, URL or "mailto:" address to the desktop's opener and returns;
// when the opener cannot start, or fails later, an Error dialog names the
// address.
void OpenAddress(const char* address);
