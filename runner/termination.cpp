/*
 * Keeps in signal-safe globals the caught signal, the child's process group and the batch file's
 * name and descriptor, so the handler can act on them at any moment. The handler records the
 * signal, passes it on to the group and unlinks the batch file if that name still refers to the
 * file held open. CatchTerminationSignals must run first, and blocks all three signals while the
 * handler runs. WatchChild passes on a signal that was caught before the group was known.
 */
#include "runner/termination.h"

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile sig_atomic_t caught = 0;
volatile sig_atomic_t childGroup = 0;
volatile sig_atomic_t batchFd = -1;
const char* volatile batchName = nullptr;

void PassOn(int sig) {
    if (childGroup > 0)
        kill(-static_cast<pid_t>(childGroup), sig);
}

// Only calls that are safe in a signal handler.
void OnTermination(int sig) {
    int saved = errno;
    caught = sig;
    PassOn(sig);
    if (batchName != nullptr)
        RemoveOwnBatch(batchName, batchFd);
    errno = saved;
}

} // namespace

void CatchTerminationSignals() {
    for (int sig : kSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnTermination;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other);
        sigaction(sig, &action, nullptr);
    }
}

void WatchBatchFile(const char* name, int fd) {
    // The name is cleared before the descriptor changes, so a handler arriving between the stores
    // never pairs the old name with the new descriptor.
    batchName = nullptr;
    batchFd = fd;
    batchName = fd >= 0 ? name : nullptr;
}

void WatchChild(pid_t group) {
    childGroup = group;
    if (int sig = caught)
        PassOn(sig);
}

int TerminationSignal() {
    return caught;
}

void RemoveOwnBatch(const char* name, int fd) {
    struct stat held {
    }, named{};
    if (fd >= 0 && fstat(fd, &held) == 0 && lstat(name, &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        unlink(name);
}
