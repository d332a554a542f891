#pragma once
// The script runner: turns the scrambled command file back into the agent's
// command line, writes it into "tmp.bat" after an "echo off" line, runs that
// through the command interpreter named by "comspec", deletes "tmp.bat" and
// returns the interpreter's exit status. Nothing is printed but a refusal to
// run, as root, an interpreter that another account could have replaced.

#include "console/settings/plainbatch.h"
#include "platform/win/wintypes.h"

#include <chrono>
#include <string>

// The runner's exit statuses of its own.
constexpr int RunnerNoArgument = 1;
constexpr int RunnerCommandFileUnreadable = 2;
// Another live run's "tmp.bat" was still in use after the wait.
constexpr int RunnerBatchBusy = 3;
constexpr int RunnerCannotRun = -1;

struct RunnerLimits {
    // How long a run waits for another live run's "tmp.bat" to go: longer
    // than an agent run lasts.
    std::chrono::milliseconds busyWait = std::chrono::hours(3);
};

// The limits, with KV_TISKEL_WAIT_MS=N (milliseconds) for the wait.
RunnerLimits RunnerLimitsFromEnvironment();

// Starts "program arguments" without inherited handles, in a process group of
// its own, waits for its end and returns its exit status; -1 when it cannot
// be started.
int RunAndWait(const char* program, const char* arguments, WORD showMode);

// The whole run for the arguments of main. A leftover batch file of a run that
// was killed goes first; SIGTERM, SIGHUP and SIGINT end the run as
// termination.h says.
int RunScript(int argc, char** argv);

// The command file's bytes as text mode reads them (a carriage return before
// a line feed dropped); false when it cannot be opened.
bool ReadCommandFile(const char* name, std::string& text);

// Creates the batch file new, readable and writable by its owner only:
// "echo off", a line end, and the command line without one, written whole and
// locked before it takes the name. A live run's file at name is waited for
// (errno EBUSY after limits.busyWait), a leftover or a link removed, never
// followed. Returns the open descriptor, which holds the file's flock, or -1
// with nothing left behind.
int CreatePlainBatch(const char* name, const std::string& commandLine, RunnerLimits limits);

// CreatePlainBatch, closed at once.
bool WritePlainBatch(const char* name, const std::string& commandLine);
