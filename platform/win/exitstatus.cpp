#include "platform/win/exitstatus.h"

#include "platform/posix/writeall.h"

#include <cstdlib>
#include <unistd.h>

const char* const kStatusFdVariable = "KV_STATUS_FD";

int ReportExitStatus(int status) {
    const char* text = std::getenv(kStatusFdVariable);
    if (text == nullptr || *text == '\0')
        return status;
    char* end = nullptr;
    long fd = std::strtol(text, &end, 10);
    if (*end != '\0' || fd < 0 || fd > 65535)
        return status;
    // The pid lets the parent ignore a record written by a grandchild that
    // inherited the descriptor through a program of another kind.
    ExitStatusRecord record{static_cast<int32_t>(getpid()), static_cast<int32_t>(status)};
    WriteAll(static_cast<int>(fd), &record, sizeof record);
    return status;
}
