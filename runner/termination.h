#pragma once
// The runner ended by SIGTERM, SIGHUP or SIGINT (shutdown, logout, a stopped
// job): the signal goes on to the process group of the child it started, the
// plain batch file goes at once, and the run ends with 128 plus the signal
// number once the child has ended. A signal the runner was started with
// ignored stays ignored, for it and for its children.

#include <sys/types.h>

// Installs the handlers.
void CatchTerminationSignals();

// The batch file the handler removes, open as fd; -1 forgets it.
void WatchBatchFile(const char* name, int fd);

// The child whose process group a signal goes on to; a signal caught before
// goes on at once.
void WatchChild(pid_t group);

// The signal caught, or 0.
int TerminationSignal();

// Removes name when it is still the file open as fd (another run may have put
// its own there since).
void RemoveOwnBatch(const char* name, int fd);
