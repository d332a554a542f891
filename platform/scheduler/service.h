#pragma once
// The service manager as the scheduler probe uses it. The one service is
// "Schedule", which is the cron daemon: running while it holds the lock on
// its pid file, started by running the daemon, which detaches itself. Only
// root may start it. Failures set the calling thread's last error.

#include "platform/win/wintypes.h"

#include <string>

using SC_HANDLE = void*;

constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
constexpr DWORD SERVICE_START = 0x0010;

constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_RUNNING = 4;

constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_REQUEST_TIMEOUT = 1053;

struct SERVICE_STATUS {
    DWORD dwServiceType;
    DWORD dwCurrentState;
    DWORD dwControlsAccepted;
    DWORD dwWin32ExitCode;
    DWORD dwServiceSpecificExitCode;
    DWORD dwCheckPoint;
    DWORD dwWaitHint;
};

// Only the local machine and its active database.
SC_HANDLE OpenSCManagerA(const char* machine, const char* database, DWORD access);
// The start right is granted to root only (ERROR_ACCESS_DENIED otherwise).
SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* name, DWORD access);
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
// Issues the start and returns without waiting for the daemon to run.
BOOL StartServiceA(SC_HANDLE service, DWORD argc, const char** argv);
BOOL CloseServiceHandle(SC_HANDLE handle);

// The scheduler agent's window of the older platform family never exists
// here; the lookup is kept so that the probe's steps stay as they are.
HWND FindWindowA(const char* className, const char* title);

// Whether a cron daemon runs that holds pidFile.
bool CronDaemonRunning(const std::string& pidFile);
