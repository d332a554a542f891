/*
 * Opens the head and body work files on construction, truncated, and keeps the first failure of
 * opening, writing or closing in writeError. Once a failure is kept, writes are skipped, and the
 * destructor closes whatever is still open.
 */
#include "fetcher/responsefiles.h"

#include "platform/posix/writeall.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ResponseFiles::ResponseFiles(const char* headFileName, const char* bodyFileName)
    : headFile(Open(headFileName)), bodyFile(Open(bodyFileName)) {}

ResponseFiles::~ResponseFiles() {
    Close();
}

// A link planted at a work file's name must not be written through, and a
// FIFO there must not hold the run waiting for a reader.
int ResponseFiles::Open(const char* name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    struct stat info;
    int error = 0;
    // The checks run in order and the first failing one sets error. A device, FIFO or folder at
    // the name gives EINVAL, and only a regular file is truncated and switched back to blocking
    // writes.
    if (fd < 0)
        error = errno;
    else if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0)
        error = errno;
    if (error != 0 && fd >= 0) {
        close(fd);
        fd = -1;
    }
    // Only the first failure is kept; a file that failed to open stays -1, and Write skips it.
    if (error != 0 && writeError == 0)
        writeError = error;
    return fd;
}

void ResponseFiles::Write(int file, const char* data, size_t count) {
    if (file < 0 || count == 0 || writeError != 0)
        return;
    writeError = WriteAll(file, data, count);
}

void ResponseFiles::Close() {
    CloseFile(headFile);
    CloseFile(bodyFile);
}

void ResponseFiles::CloseFile(int& file) {
    if (file < 0)
        return;
    if (close(file) != 0 && writeError == 0)
        writeError = errno;
    file = -1;
}
