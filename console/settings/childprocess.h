#pragma once
// Child programs of the console, started from one command line and polled
// from the window thread without ever blocking it.

#include "platform/win/process.h"

// Starts "program arguments" (one blank between them, whatever the
// arguments), inheriting handles, environment and the current directory.
// 0 when the process was created, -1 when not. There is no length limit.
int StartProcess(const char* program,
                 const char* arguments,
                 WORD showMode,
                 PROCESS_INFORMATION& process);

// false at once while the process runs (exitStatus untouched); true when it
// has ended, with the exit status stored (kWaitFailedStatus when the wait
// failed) and both handles released: the record is not polled again.
bool PollProcess(PROCESS_INFORMATION& process, DWORD& exitStatus);
