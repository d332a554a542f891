#pragma once
// Starting a child program and following it to its end, as each program of
// the system does it: one command line through CreateProcessA (no shell, the
// program found by FindProgram, the environment inherited), then either one
// blocking wait or polls that never block; both handles are released once the
// end is seen. What differs between callers is spelt out in ChildStart.
//
// A wait fails when SIGCHLD is ignored (the system then reaps children
// itself): a program that waits calls RestoreChildSignal first.

#include "platform/win/process.h"

#include <optional>
#include <string>
#include <sys/types.h>

struct ChildStart {
    std::string commandLine;
    // false: the child gets only its standard streams.
    bool inheritHandles = true;
    // A process group of its own (its id is the child's), so that a signal can
    // reach the child and all it starts.
    bool ownProcessGroup = false;
    // Null or empty: the caller's current directory.
    const char* currentDirectory = nullptr;
    // Handed on in the start information; programs without windows ignore it.
    std::optional<WORD> showMode;
};

// Starts the child; false with the last error set when it cannot run (not
// found, bad command line).
bool StartChild(const ChildStart& start, PROCESS_INFORMATION& process);

// Never blocks: false while the child runs (status untouched); true once it
// has ended, with its exit status (kWaitFailedStatus when the wait failed)
// and both handles released.
bool PollChild(PROCESS_INFORMATION& process, DWORD& status);

// Waits without a time limit for a started child, then releases both of its
// handles; returns its exit status, or kWaitFailedStatus when the wait failed.
DWORD WaitAndRelease(PROCESS_INFORMATION& process);

// Starts the child and waits for it. false with the last error set when it
// could not start; otherwise true and its status as WaitAndRelease gives it.
// follow, when given, learns the child's process id once it runs and 0 once
// it has ended (a signal handler that passes signals on to it).
bool RunChild(const ChildStart& start, DWORD& status, void (*follow)(pid_t) = nullptr);
