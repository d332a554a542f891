/*
 * Copies and deletes files and makes temporary file names with POSIX calls, turning errno into the
 * last error through ErrorFromErrno. TempName builds each name; GetTempFileNameA either returns
 * the name for a given number or claims a free one by creating the file.
 */
#include "platform/win/files.h"

#include "platform/win/lasterror.h"

#include "platform/posix/writeall.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

bool CopyBytes(int in, int out) {
    char buf[65536];
    ssize_t n;
    while ((n = read(in, buf, sizeof buf)) > 0) {
        if (WriteAll(out, buf, static_cast<size_t>(n)) != 0)
            return false;
    }
    // Only reaching the end of the input is success; a read error (-1) gives false.
    return n == 0;
}

std::string TempName(const char* path, const char* prefix, unsigned number) {
    std::string dir = path && *path ? path : ".";
    if (dir.back() != '/')
        dir += '/';
    char tail[32];
    // Only the low 16 bits, in upper-case hex: path "/tmp", prefix "abcd" and 0x1A2 give
    // "/tmp/abc1A2.tmp".
    std::snprintf(tail, sizeof tail, "%X.tmp", number & 0xFFFFu);
    return dir + std::string(prefix ? prefix : "").substr(0, 3) + tail;
}

} // namespace

BOOL CopyFileA(const char* source, const char* destination, BOOL failIfExists) {
    int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Fail(ErrorFromErrno(errno));
    struct stat st {};
    fstat(in, &st);
    // The mode applies only when the file is created here; O_EXCL makes an existing destination
    // fail with EEXIST, which becomes ERROR_FILE_EXISTS.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
    int out = open(destination, flags, st.st_mode & 0777);
    if (out < 0) {
        int err = errno;
        close(in);
        return Fail(ErrorFromErrno(err));
    }
    bool ok = CopyBytes(in, out);
    close(in);
    if (close(out) != 0)
        ok = false;
    // Any read, write or close failure is reported as ERROR_ACCESS_DENIED.
    return ok ? TRUE : Fail(ERROR_ACCESS_DENIED);
}

BOOL DeleteFileA(const char* name) {
    return unlink(name) == 0 ? TRUE : Fail(ErrorFromErrno(errno));
}

DWORD GetTempPathA(DWORD size, char* buffer) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    if (dir.size() + 1 > size)
        return static_cast<DWORD>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<DWORD>(dir.size());
}

unsigned GetTempFileNameA(const char* path, const char* prefix, unsigned unique, char* buffer) {
    if (unique != 0) {
        std::string name = TempName(path, prefix, unique);
        if (name.size() >= static_cast<size_t>(MAX_PATH))
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(buffer, name.c_str(), name.size() + 1);
        return unique;
    }
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // The search starts at a number taken from the clock's nanoseconds and the process id and
    // walks all 65536 numbers, using 1 in place of 0, so that a returned number is never 0.
    unsigned start = static_cast<unsigned>(now.tv_nsec ^ getpid()) & 0xFFFFu;
    for (unsigned i = 0; i < 0x10000u; ++i) {
        unsigned number = ((start + i) & 0xFFFFu) ? (start + i) & 0xFFFFu : 1;
        std::string name = TempName(path, prefix, number);
        if (name.size() >= static_cast<size_t>(MAX_PATH))
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        // O_EXCL makes creation the claim: a name already taken fails with EEXIST, and the next
        // number is tried.
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            std::memcpy(buffer, name.c_str(), name.size() + 1);
            return number;
        }
        if (errno != EEXIST)
            return Fail(ErrorFromErrno(errno));
    }
    return Fail(ERROR_FILE_EXISTS);
}
