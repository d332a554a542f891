/*
 * Defines the console's globals, each starting at zero, empty or null until the main window's
 * constructor sets it.
 */
#include "console/ui/velkglobals.h"

int32_t StartDrive = 0;
char StartDir[1024] = {};
WCHAR StartDirW[1024] = {};
char ComSpecPath[1024] = {};
char InstallationKey[kInstallationKeyLength + 1] = {};
int32_t LoadFlags = 0;
unsigned char SchedulerAvailable = 0;
unsigned char ConsoleReady = 0;
int ConsoleArgc = 0;
const char* const* ConsoleArgv = nullptr;
