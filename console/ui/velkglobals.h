#pragma once
// The console's globals, set once by the main window's constructor and read by
// its pages and dialogs. CurrentOs, the operating-system record, lives with
// the system information of the settings layer.

#include "console/settings/installationkey.h"
#include "console/settings/sysinfo.h"
#include "platform/scheduler/comtypes.h"

#include <cstdint>

// The current drive number at start (0 = A:).
extern int32_t StartDrive;
// The current directory at start: the program directory.
extern char StartDir[1024];
// StartDir as wide text, for the scheduler.
extern WCHAR StartDirW[1024];
// The command interpreter named by "comspec"; empty when unset or too long.
extern char ComSpecPath[1024];
// The scrambler's key of this installation.
extern char InstallationKey[kInstallationKeyLength + 1];

// What failed to load at start: a set of these bits.
enum LoadFailure : int32_t {
    LoadSettingsFailed = 1,
    LoadKnownListFailed = 2,
    LoadHandledListFailed = 4,
    LoadSchedulerFailed = 8,
};
extern int32_t LoadFlags;

// 1 when the scheduler probe at start succeeded.
extern unsigned char SchedulerAvailable;
// 0 while the main window is being built, 1 from the end of its constructor.
extern unsigned char ConsoleReady;

// The console's command line, kept by the entry function for the main window.
extern int ConsoleArgc;
extern const char* const* ConsoleArgv;
