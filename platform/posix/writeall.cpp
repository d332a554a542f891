/*
 * Calls write in a loop until the whole buffer is taken, moving past each partial write. The
 * string overload passes its data and size through.
 */
#include "platform/posix/writeall.h"

#include <cerrno>
#include <unistd.h>

int WriteAll(int fd, const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, next, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing would be asked again for ever.
            if (n == 0)
                errno = EIO;
            return errno;
        }
        next += n;
        // n is positive here and at most size, so the cast cannot wrap and size falls to zero at
        // the least.
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int WriteAll(int fd, const std::string& bytes) {
    return WriteAll(fd, bytes.data(), bytes.size());
}
