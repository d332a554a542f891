#pragma once
// The console's five long-lived windows, created in their fixed order: the
// main window first, then the e-mail settings dialog, the download directory
// dialog, the message dialog and the wait window.

// Who owns the windows: the application, which makes the first its main
// window and keeps them all until the program ends, or the caller (window
// tests, benchmarks), who destroys them with DestroyConsoleWindows.
enum class WindowOwner { Application, Caller };

void CreateConsoleWindows(WindowOwner owner);

// Destroys caller-owned windows in the reverse order and clears their
// globals; a window not created is skipped.
void DestroyConsoleWindows();

// The entry's steps before its message loop: the application with its title,
// the five windows owned by it, then the splash screen, created after them so
// that it shows the branded texts, sized to its panel and drawn at once.
void StartConsole();
