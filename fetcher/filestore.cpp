#include "fetcher/filestore.h"

#include "platform/posix/umask.h"
#include "platform/posix/writeall.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The temporary file a killed run must not leave behind.
char guardedTemp[4096];
volatile sig_atomic_t tempGuarded = 0;
const int kGuardedSignals[] = {SIGTERM, SIGINT, SIGHUP};

void RemoveTempAndDie(int signal) {
    if (tempGuarded)
        unlink(guardedTemp);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void GuardTemp(const std::string& name) {
    if (name.size() >= sizeof guardedTemp)
        return;
    std::memcpy(guardedTemp, name.c_str(), name.size() + 1);
    tempGuarded = 1;
    for (int signal : kGuardedSignals) {
        struct sigaction action {};
        action.sa_handler = RemoveTempAndDie;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

std::string FolderOf(const std::string& name) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// mkstemp makes files private; a stored document gets the usual mode.
void GiveUsualMode(int fd) {
    fchmod(fd, 0666 & ~CurrentUmask());
}

int CopyInto(int from, int to) {
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        ssize_t count = read(from, buffer.data(), buffer.size());
        if (count == 0)
            return 0;
        if (count < 0)
            return errno;
        if (int error = WriteAll(to, buffer.data(), static_cast<size_t>(count)))
            return error;
    }
}

int CopyBeside(const std::string& from, const std::string& to) {
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return errno;
    DownloadFile target(to);
    int error = target.Fd() < 0 ? target.Error() : CopyInto(source, target.Fd());
    close(source);
    return error != 0 ? error : target.Commit();
}

int CopyThrough(const std::string& from, const std::string& to) {
    int target = OpenThrough(to);
    if (target < 0)
        return errno;
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    int error = source < 0 ? errno : CopyInto(source, target);
    if (source >= 0)
        close(source);
    if (close(target) != 0 && error == 0)
        error = errno;
    if (error == 0)
        unlink(from.c_str());
    return error;
}

} // namespace

// The mode is given here, not by ReplacementFile: a file system that cannot
// hold it (a FAT stick) still takes the download.
DownloadFile::DownloadFile(const std::string& name)
    : file_(name, ReplaceOptions(), FolderOf(name) + "/.fendle-XXXXXX") {
    if (file_.Fd() >= 0) {
        GuardTemp(file_.TemporaryName());
        GiveUsualMode(file_.Fd());
    }
}

DownloadFile::~DownloadFile() {
    tempGuarded = 0;
}

int DownloadFile::Commit() {
    const int error = file_.Commit();
    tempGuarded = 0;
    return error;
}

TargetKind KindOfTarget(const std::string& name) {
    struct stat info;
    if (name.empty() || stat(name.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return TargetKind::kFile;
    return S_ISDIR(info.st_mode) ? TargetKind::kFolder : TargetKind::kSpecial;
}

int OpenThrough(const std::string& name) {
    int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && fcntl(fd, F_SETFL, 0) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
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

int StoreFile(const std::string& from, const std::string& to) {
    switch (KindOfTarget(to)) {
    case TargetKind::kFolder:
        return EISDIR;
    case TargetKind::kSpecial:
        return CopyThrough(from, to);
    case TargetKind::kFile:
        break;
    }
    return ReplaceFile(from, to);
}
