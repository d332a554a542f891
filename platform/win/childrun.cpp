/*
 * Starts one child from a ChildStart through CreateProcessA and finishes it with StatusAndRelease,
 * which reads the exit status and closes both handles. RunChild is StartChild followed by
 * WaitAndRelease. A caller that must not block calls StartChild, then PollChild until it returns
 * true.
 */
#include "platform/win/childrun.h"

namespace {

// Reached only once the child has ended, so the exit code read is final; afterwards the handles in
// process are closed and must not be used again.
DWORD StatusAndRelease(PROCESS_INFORMATION& process) {
    DWORD status = kWaitFailedStatus;
    // A failed wait is a failure, never a status the caller started with.
    if (!GetExitCodeProcess(process.hProcess, &status))
        status = kWaitFailedStatus;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return status;
}

} // namespace

bool StartChild(const ChildStart& start, PROCESS_INFORMATION& process) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (start.showMode) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *start.showMode;
    }
    DWORD flags = NORMAL_PRIORITY_CLASS;
    if (start.ownProcessGroup)
        flags |= CREATE_NEW_PROCESS_GROUP;
    return CreateProcessA(nullptr,
                          start.commandLine.c_str(),
                          nullptr,
                          nullptr,
                          start.inheritHandles ? TRUE : FALSE,
                          flags,
                          nullptr,
                          start.currentDirectory,
                          &startup,
                          &process) != FALSE;
}

bool PollChild(PROCESS_INFORMATION& process, DWORD& status) {
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        return false;
    status = StatusAndRelease(process);
    return true;
}

DWORD WaitAndRelease(PROCESS_INFORMATION& process) {
    WaitForSingleObject(process.hProcess, INFINITE);
    return StatusAndRelease(process);
}

bool RunChild(const ChildStart& start, DWORD& status, void (*follow)(pid_t)) {
    PROCESS_INFORMATION process{};
    if (!StartChild(start, process))
        return false;
    if (follow)
        follow(static_cast<pid_t>(process.dwProcessId));
    status = WaitAndRelease(process);
    // 0 tells follow that the id it was given no longer belongs to a running child.
    if (follow)
        follow(0);
    return true;
}
