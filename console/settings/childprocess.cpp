#include "console/settings/childprocess.h"

#include "platform/win/cmdline.h"

#include <string>

int StartProcess(const char* program,
                 const char* arguments,
                 WORD showMode,
                 PROCESS_INFORMATION& process) {
    std::string line = JoinProgramAndArguments(program, arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showMode;
    BOOL ok = CreateProcessA(nullptr,
                             line.c_str(),
                             nullptr,
                             nullptr,
                             TRUE,
                             NORMAL_PRIORITY_CLASS,
                             nullptr,
                             nullptr,
                             &startup,
                             &process);
    return ok ? 0 : -1;
}

bool PollProcess(PROCESS_INFORMATION& process, DWORD& exitStatus) {
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        return false;
    DWORD status;
    // A failed wait is a failure, never the status the caller started with.
    exitStatus = GetExitCodeProcess(process.hProcess, &status) ? status : kWaitFailedStatus;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}
