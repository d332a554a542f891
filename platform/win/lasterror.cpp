/*
 * Keeps the last error per thread, so one thread's failure never overwrites another's, and maps
 * errno values to platform codes, with any unlisted value becoming ERROR_INVALID_PARAMETER.
 */
#include "platform/win/lasterror.h"

#include <cerrno>

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD code) {
    lastError = code;
}

DWORD ErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ERANGE:
    case ENAMETOOLONG:
        return ERROR_INSUFFICIENT_BUFFER;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}
