#include "fetcher/ftpsession.h"

#include "fetcher/filestore.h"
#include "fetcher/netholds.h"
#include "fetcher/nettimeout.h"
#include "platform/posix/writeall.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char* const AnonymousPassword = "guest@example.com";

const FtpLibrary kFtplib = {
    FtpConnect, FtpOptions, FtpLogin, FtpAccess, FtpRead, FtpClose, FtpQuit};

namespace {

// Large reads keep the number of system calls per megabyte low.
const int kReceiveBlock = 256 * 1024;
// As on the HTTP road, each 10240 bytes of data must arrive within three
// time-outs, so a trickle cannot hold the run for a time-out per byte.
const int64_t kWindowBytes = 10240;
const int kWindowTimeouts = 3;
// The replies each call waits for: the greeting after the connection; USER
// and PASS; TYPE, PASV or PORT, the data connection and RETR.
const int kConnectReplies = 2;
const int kLoginReplies = 2;
const int kAccessReplies = 4;

std::set<int> OpenSockets() {
    std::set<int> sockets;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return sockets;
    while (dirent* entry = readdir(folder)) {
        int fd = std::atoi(entry->d_name);
        struct stat info;
        if (fd > 2 && fd != dirfd(folder) && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
            sockets.insert(fd);
    }
    closedir(folder);
    return sockets;
}

// The one socket that is in after and not in before, or -1.
int NewSocket(const std::set<int>& before, const std::set<int>& after) {
    int found = -1;
    for (int fd : after) {
        if (before.count(fd) == 0) {
            if (found >= 0)
                return -1;
            found = fd;
        }
    }
    return found;
}

} // namespace

FtpSession::FtpSession(const FetchLimits& limits, const FtpLibrary& library)
    : library(library), timeoutMs(limits.timeoutMs) {
    FtpInit();
    NetStartup();
}

FtpSession::~FtpSession() {
    Drop();
    NetCleanup();
}

bool FtpSession::Connect(const char* host) {
    std::set<int> before = OpenSockets();
    if (!watch.Bounded(Replies(kConnectReplies), [&] { return library.connect(host, &control); })) {
        control = nullptr;
        return false;
    }
    controlDescriptor = NewSocket(before, OpenSockets());
    return true;
}

bool FtpSession::SetMode(bool passive) {
    return library.options(FTPLIB_CONNMODE, passive ? FTPLIB_PASSIVE : FTPLIB_PORT, control) != 0;
}

bool FtpSession::Login(const char* user, const char* password) {
    // After a time-out the library may judge by the greeting it still holds.
    return watch.Bounded(Replies(kLoginReplies),
                         [&] { return library.login(user, password, control); }) != 0 &&
           !watch.Expired();
}

bool FtpSession::Retrieve(const char* path, const char* localName) {
    TargetKind kind = KindOfTarget(localName);
    if (kind == TargetKind::kFolder)
        return false;
    if (kind == TargetKind::kSpecial) {
        int fd = OpenThrough(localName);
        if (fd < 0)
            return false;
        bool whole = Receive(path, fd);
        return close(fd) == 0 && whole;
    }
    DownloadFile file(localName);
    return file.Fd() >= 0 && Receive(path, file.Fd()) && file.Commit() == 0;
}

// Not FtpGet: it moves 8 KiB a call, and it reports success even when the
// data connection ends early or the server answers the transfer with an
// error. The server's closing reply decides here.
bool FtpSession::Receive(const char* path, int fd) {
    netbuf* data = nullptr;
    if (!watch.Bounded(Replies(kAccessReplies), [&] {
            return library.access(path, FTPLIB_FILE_READ, FTPLIB_IMAGE, control, &data);
        }))
        return false;
    bool whole = ReceiveBlocks(data, fd);
    bool confirmed = watch.Bounded(Replies(1), [&] { return library.close(data); }) != 0;
    return confirmed && whole && !watch.Expired();
}

// A read may wait as long as the window lasts: silence, as on the HTTP road,
// is given three time-outs.
bool FtpSession::ReceiveBlocks(netbuf* data, int fd) {
    std::vector<char> buffer(kReceiveBlock);
    int64_t received = 0, windowStart = 0;
    int64_t deadline = MonotonicMs() + Replies(kWindowTimeouts);
    for (;;) {
        int64_t left = deadline - MonotonicMs();
        if (left <= 0)
            return false;
        int count =
            watch.Bounded(left, [&] { return library.read(buffer.data(), kReceiveBlock, data); });
        if (count <= 0)
            return true; // the end of the data; the closing reply tells whether whole
        if (WriteAll(fd, buffer.data(), static_cast<size_t>(count)) != 0)
            return false;
        received += count;
        if (received - windowStart >= kWindowBytes) {
            windowStart = received;
            deadline = MonotonicMs() + Replies(kWindowTimeouts);
        }
    }
}

void FtpSession::Quit() {
    if (control != nullptr)
        watch.Bounded(Replies(1), [&] {
            library.quit(control);
            return 0;
        });
    control = nullptr;
}

// ftplib frees a connection only in FtpQuit, which sends QUIT first. Pointing
// the control descriptor at /dev/null drops the link without a word and lets
// FtpQuit free the rest; its QUIT then goes nowhere.
void FtpSession::Drop() {
    if (control == nullptr)
        return;
    if (controlDescriptor < 0)
        return; // left to the end of the process, which closes it silently
    int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nowhere >= 0 && dup2(nowhere, controlDescriptor) >= 0)
        library.quit(control);
    if (nowhere >= 0)
        close(nowhere);
    control = nullptr;
}
