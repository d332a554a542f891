/*
 * Starts a child program from one joined command line without waiting for it, and hands each later
 * poll of its record to PollChild.
 */
#include "console/settings/childprocess.h"

#include "platform/win/childrun.h"
#include "platform/win/cmdline.h"

int StartProcess(const char* program,
                 const char* arguments,
                 WORD showMode,
                 PROCESS_INFORMATION& process) {
    ChildStart start;
    start.commandLine = JoinProgramAndArguments(program, arguments);
    start.showMode = showMode;
    return StartChild(start, process) ? 0 : -1;
}

bool PollProcess(PROCESS_INFORMATION& process, DWORD& exitStatus) {
    return PollChild(process, exitStatus);
}
