#pragma once
// Waiting for a child process to end. A signal that interrupts the wait is
// no failure: the wait goes on.

#include <chrono>
#include <sys/types.h>

// Each returns the child's pid once it has ended and been reaped, with its
// wait status in status; -1 and errno when it cannot be waited for (ECHILD:
// not a child, or reaped already).
pid_t WaitChild(pid_t pid, int* status);
// As WaitChild, but 0 at once while the child runs.
pid_t PollChild(pid_t pid, int* status);
// As PollChild, polled a little less often the longer it takes, until the
// deadline: 0 when the child still runs then.
pid_t WaitChildUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int* status);

// The status a program's caller sees: the exit code, or 128 and the number
// of the signal that ended it.
int ExitStatusOf(int waitStatus);
