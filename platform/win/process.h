#pragma once
// Child processes as the system's code starts and follows them: one command
// line, no shell, the program found by FindProgram, the caller's environment
// and current directory inherited. Exit statuses are 32-bit: a child that is
// one of the system's programs hands its full status back through the pipe
// named by KV_STATUS_FD (see exitstatus.h); any other child's status is the
// 8 bits Linux keeps (128 plus the signal number for a child killed by one).

#include "platform/win/wintypes.h"

#include <string>

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// Only the fields the system sets; show modes are accepted and ignored, as
// none of the started programs has a window.
struct STARTUPINFOA {
    DWORD cb;
    DWORD dwFlags;
    WORD wShowWindow;
};

// Starts the program of commandLine (or applicationName, when given, as the
// file to run). With inheritHandles FALSE the child gets only its standard
// streams. CREATE_NEW_PROCESS_GROUP puts the child into a process group of
// its own (its id is the child's); other creation flags are ignored. environment must be null:
// every caller passes its own. Returns FALSE with the last error set when the program is not found
// or cannot run. Run by root, it refuses (ERROR_ACCESS_DENIED) a program that another account
// could have replaced, as rootrun.h says, and StartRefusal then says why.
BOOL CreateProcessA(const char* applicationName,
                    const char* commandLine,
                    void* processAttributes,
                    void* threadAttributes,
                    BOOL inheritHandles,
                    DWORD creationFlags,
                    void* environment,
                    const char* currentDirectory,
                    const STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation);

// Why the last CreateProcessA of this thread refused its program; empty when
// it did not.
std::string StartRefusal();

// WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT while it runs after
// the given milliseconds (0 never blocks, INFINITE waits), WAIT_FAILED for a
// handle that is not a process or when the system's wait for it failed.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// The full exit status, or STILL_ACTIVE while the process runs; FALSE with
// the last error set when the wait for it failed.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// Releases a process or thread handle; a released handle is refused from
// then on. A process whose handles are all closed while it runs goes on
// running, and is reaped once it has ended.
BOOL CloseHandle(HANDLE handle);

// The status that stands for a process whose end could not be waited for.
constexpr DWORD kWaitFailedStatus = 0xFFFFFFFFu;

// Sets SIGCHLD back to its default. A parent may hand it on ignored, and then
// the system reaps children itself and every wait for one fails: each program
// that waits for children calls this first.
void RestoreChildSignal();
