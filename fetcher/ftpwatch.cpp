/*
 * Bounds blocking calls with a one-shot SIGALRM timer. The constructor records the descriptors
 * already open and installs the handler, and Arm starts the timer. When the timer fires, the
 * handler sets the flag and shuts down every later descriptor, so the blocked call fails. The
 * destructor stops the timer and restores the earlier handler.
 */
#include "fetcher/ftpwatch.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace {

const int kWatchedDescriptors = 1024;
// Descriptors open before the watch began.
bool preexisting[kWatchedDescriptors];
volatile sig_atomic_t expired = 0;
struct sigaction previous;

void ShutDownSockets(int) {
    expired = 1;
    for (int fd = 3; fd < kWatchedDescriptors; ++fd) {
        if (!preexisting[fd])
            shutdown(fd, SHUT_RDWR); // fails harmlessly on anything but a socket
    }
}

} // namespace

FtpWatch::FtpWatch() {
    // Descriptors 0 to 2 always count as preexisting; for the others, F_GETFD succeeds only on an
    // open descriptor.
    for (int fd = 0; fd < kWatchedDescriptors; ++fd)
        preexisting[fd] = fd < 3 || fcntl(fd, F_GETFD) != -1;
    expired = 0;
    struct sigaction action {};
    action.sa_handler = ShutDownSockets;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a connect under way fails with EINTR
    sigaction(SIGALRM, &action, &previous);
}

FtpWatch::~FtpWatch() {
    Disarm();
    sigaction(SIGALRM, &previous, nullptr);
}

void FtpWatch::Arm(int64_t ms) {
    if (ms < 1)
        ms = 1;
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    // For 2500 ms the timer gets 2 seconds and 500000 microseconds.
    timer.it_value.tv_usec = static_cast<suseconds_t>(ms % 1000 * 1000);
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void FtpWatch::Disarm() {
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
}

bool FtpWatch::Expired() const {
    return expired != 0;
}
