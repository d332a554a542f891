#include "fetcher/filestore.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string FolderOf(const std::string& name) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// mkstemp makes files private; a stored document gets the usual mode.
void GiveUsualMode(int fd) {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

int CopyInto(int from, int to) {
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        ssize_t count = read(from, buffer.data(), buffer.size());
        if (count == 0)
            return 0;
        if (count < 0)
            return errno;
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(count)))
            return errno;
    }
}

int CopyBeside(const std::string& from, const std::string& to) {
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return errno;
    std::string temp;
    int target = OpenTempBeside(to, temp);
    if (target < 0) {
        int error = errno;
        close(source);
        return error;
    }
    int error = CopyInto(source, target);
    close(source);
    if (close(target) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temp.c_str(), to.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temp.c_str());
    return error;
}

} // namespace

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int OpenTempBeside(const std::string& name, std::string& tempName) {
    tempName = FolderOf(name) + "/.fendle-XXXXXX";
    int fd = mkostemp(&tempName[0], O_CLOEXEC);
    if (fd >= 0)
        GiveUsualMode(fd);
    return fd;
}

int ReplaceFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    if (errno != EXDEV)
        return errno;
    int error = CopyBeside(from, to);
    if (error == 0)
        unlink(from.c_str());
    return error;
}
