/*
 * Opens regular files for reading and writes text with each LF stored as CR LF.
 */
#include "mailer/textfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const char* path) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is cleared once fstat
    // confirms a regular file, so later reads block normally.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool WriteText(FILE* file, const char* text, size_t length) {
    const char* end = text + length;
    while (text < end) {
        const char* feed = static_cast<const char*>(std::memchr(text, '\n', size_t(end - text)));
        size_t run = feed != nullptr ? size_t(feed - text) : size_t(end - text);
        if (run > 0 && std::fwrite(text, 1, run, file) != run)
            return false;
        if (feed == nullptr)
            break;
        // A CR already before the LF stays, so "a\r\n" is written as "a\r\r\n".
        if (std::fwrite("\r\n", 1, 2, file) != 2)
            return false;
        text = feed + 1;
    }
    return true;
}

bool WriteText(FILE* file, const char* text) {
    return WriteText(file, text, std::strlen(text));
}
