/*
 * Answers the service control manager calls for a single service, "Schedule", which is carried out
 * by the cron daemon. Each handle is a heap record tagged as manager or service and holding the
 * access asked for. Every call checks that tag before use, and CloseServiceHandle deletes the
 * record. The status is read from the lock on the daemon's pid file, and a start launches the
 * daemon detached. Failures are reported through SetLastError, and a failed start is also noted in
 * words.
 */
#include "platform/scheduler/service.h"

#include "platform/scheduler/failure.h"
#include "platform/scheduler/schedconfig.h"
#include "platform/scheduler/spawn.h"
#include "platform/win/lasterror.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

enum class Kind { Manager, Service };

struct Handle {
    Kind kind;
    DWORD access;
};

// A null handle or one of the other kind gives ERROR_INVALID_HANDLE and null.
Handle* AsHandle(SC_HANDLE handle, Kind kind) {
    auto* h = static_cast<Handle*>(handle);
    if (h == nullptr || h->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h;
}

} // namespace

// The daemon holds an exclusive lock on its pid file while it runs; a pid
// file left behind by a daemon that was killed holds none, whatever process
// may since have taken its number.
bool CronDaemonRunning(const std::string& pidFile) {
    int fd = open(pidFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared, non-blocking lock fails with EWOULDBLOCK only while another process holds the
    // exclusive lock. Success or any other error counts as not running, and closing the descriptor
    // drops any lock taken here.
    bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
}

SC_HANDLE OpenSCManagerA(const char* machine, const char* database, DWORD access) {
    // Only the local machine and the default database are accepted; null and "" both mean those.
    if ((machine != nullptr && *machine != '\0') || (database != nullptr && *database != '\0')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return new Handle{Kind::Manager, access};
}

SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* name, DWORD access) {
    if (AsHandle(manager, Kind::Manager) == nullptr)
        return nullptr;
    // The name is compared without regard to case, so "schedule" also opens the service.
    if (name == nullptr || strcasecmp(name, "Schedule") != 0) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    // Start access is refused at open for callers other than uid 0, so a non-root caller never
    // gets a handle that can start the daemon.
    if ((access & SERVICE_START) != 0 && CurrentSchedulerConfig().callerUid != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return new Handle{Kind::Service, access};
}

BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
    Handle* h = AsHandle(service, Kind::Service);
    if (h == nullptr)
        return FALSE;
    if ((h->access & SERVICE_QUERY_STATUS) == 0 || status == nullptr) {
        // A null status pointer is reported as an invalid parameter even when the access is also
        // lacking.
        SetLastError(status == nullptr ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *status = SERVICE_STATUS{};
    status->dwServiceType = 0x20; // a service sharing its process, as the platform reports it
    status->dwCurrentState =
        CronDaemonRunning(CurrentSchedulerConfig().cronPidFile) ? SERVICE_RUNNING : SERVICE_STOPPED;
    return TRUE;
}

BOOL StartServiceA(SC_HANDLE service, DWORD, const char**) {
    Handle* h = AsHandle(service, Kind::Service);
    if (h == nullptr)
        return FALSE;
    if ((h->access & SERVICE_START) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const SchedulerConfig& config = CurrentSchedulerConfig();
    // The running check comes first, so that a second daemon is not launched beside the first.
    if (CronDaemonRunning(config.cronPidFile)) {
        SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
        return FALSE;
    }
    // The daemon forks and its first process exits at once; only that is
    // waited for, never the daemon's coming up.
    SpawnResult r = RunDetached({config.cronDaemon}, config.programTimeLimit);
    if (r.error != 0 || r.exitStatus != 0) {
        NoteSchedulerFailure(SpawnFailureText({config.cronDaemon}, r, config.programTimeLimit));
        // A time-out, and a nonzero exit status with no spawn error, both become
        // ERROR_SERVICE_REQUEST_TIMEOUT.
        SetLastError(r.error != 0 && r.error != ETIMEDOUT ? ErrorFromErrno(r.error)
                                                          : ERROR_SERVICE_REQUEST_TIMEOUT);
        return FALSE;
    }
    return TRUE;
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
    auto* h = static_cast<Handle*>(handle);
    if (h == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The kind is not checked here, so both manager and service handles are closed this way.
    delete h;
    return TRUE;
}

// There are no windows to find, so null is always returned.
HWND FindWindowA(const char*, const char*) {
    return nullptr;
}
