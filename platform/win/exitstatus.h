#pragma once
// Exit statuses in this system are 32-bit (a mailer failure is 301 to 317, the
// runner's failure -1, the interpreter's "not found" 9009) while a Linux parent
// only sees the low 8 bits. A parent that is one of the system's own programs
// hands its child a pipe in the environment; the child writes its full status
// there just before it exits.

#include <cstdint>

// The environment variable that names the descriptor: "KV_STATUS_FD=<n>".
extern const char* const kStatusFdVariable;

// Writes the full status for the parent, if it asked, and returns it unchanged,
// so that a main function ends with "return ReportExitStatus(code);".
int ReportExitStatus(int status);

// The record a child writes: its own process id, then its status.
struct ExitStatusRecord {
    int32_t pid;
    int32_t status;
};
