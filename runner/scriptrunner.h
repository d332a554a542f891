#pragma once
// The script runner: turns the scrambled command file back into the agent's
// command line, writes it into "tmp.bat" after an "echo off" line, runs that
// through the command interpreter named by "comspec", deletes "tmp.bat" and
// returns the interpreter's exit status. Nothing is printed.

#include "platform/win/wintypes.h"

#include <string>

// The runner's exit statuses of its own.
constexpr int RunnerNoArgument = 1;
constexpr int RunnerCommandFileUnreadable = 2;
constexpr int RunnerCannotRun = -1;

extern const char* const TemporaryBatchName;

// Starts "program arguments" without inherited handles, waits for its end and
// returns its exit status; -1 when it cannot be started.
int RunAndWait(const char* program, const char* arguments, WORD showMode);

// The whole run for the arguments of main.
int RunScript(int argc, char** argv);

// The command file's bytes as text mode reads them (a carriage return before
// a line feed dropped); false when it cannot be opened.
bool ReadCommandFile(const char* name, std::string& text);

// Creates (or truncates) the batch file readable and writable by its owner
// only: "echo off", a line end, and the command line without one.
bool WritePlainBatch(const char* name, const std::string& commandLine);
