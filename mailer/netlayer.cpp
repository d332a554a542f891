/*
 * Holds the socket layer's process-wide settings (poll slice, chunk size, startup and break hooks)
 * and the waits that connects, accepts and closes go through. NetWaitIoMs polls in slices of
 * PollIntervalMs and, after each empty slice, checks its time-out and both hooks through
 * NetCheckBreak. The hooks are read and written under NetLock. Sockets made here are close-on-exec
 * and non-blocking.
 */
#include "mailer/netlayer.h"

#include "mailer/nettick.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace {

struct Hook {
    NetHookFn Function = nullptr;
    int32_t Value = 0;
};

int PollIntervalMs = 200;
int ChunkSize = 4096;
std::mutex NetLock;
Hook NetStartupHook;
Hook NetBreakHook;
bool Started = false;

// A zero time-out never expires; otherwise expiry is noticed only at the end of a slice once more
// than timeoutMs has passed.
bool TimedOut(uint64_t startMs, uint64_t timeoutMs) {
    return timeoutMs > 0 && NetTickMs() - startMs > timeoutMs;
}

} // namespace

int NetInit(char* description, NetHookFn hook, int32_t value) {
    // Nothing needs starting on this system; what can fail is a process that
    // may not create sockets at all, so probe for one.
    int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return 0;
    ::close(probe);
    {
        std::lock_guard<std::mutex> hold(NetLock);
        // The startup hook is kept until NetCleanup, and NetCheckBreak asks it before the break
        // hook.
        NetStartupHook = Hook{hook, value};
    }
    if (description != nullptr)
        std::strcpy(description, "POSIX sockets");
    Started = true;
    return 1;
}

void NetCleanup() {
    std::lock_guard<std::mutex> hold(NetLock);
    NetStartupHook = Hook{};
    Started = false;
}

bool NetStarted() {
    return Started;
}

int NetSetPollInterval(int milliseconds) {
    PollIntervalMs = milliseconds < 80 ? 80 : milliseconds;
    return PollIntervalMs;
}

int NetSetChunkSize(int bytes) {
    ChunkSize = bytes < 512 ? 512 : bytes;
    return ChunkSize;
}

void NetSetBreakHook(NetHookFn hook, int32_t value) {
    std::lock_guard<std::mutex> hold(NetLock);
    NetBreakHook = Hook{hook, value};
}

int NetPollInterval() {
    return PollIntervalMs;
}
int NetChunkSize() {
    return ChunkSize;
}

int NetCheckBreak() {
    std::lock_guard<std::mutex> hold(NetLock);
    // The break hook is asked only when the startup hook gives 0, so any nonzero result from the
    // first hook, positive or negative, is returned as it is.
    int result = 0;
    if (NetStartupHook.Function != nullptr)
        result = NetStartupHook.Function(NetStartupHook.Value);
    if (result == 0 && NetBreakHook.Function != nullptr)
        result = NetBreakHook.Function(NetBreakHook.Value);
    return result;
}

int NetWaitIo(NetSocket socket, short events, int timeout) {
    // Seconds become milliseconds; a zero or negative time-out means no limit.
    return NetWaitIoMs(socket, events, timeout > 0 ? uint64_t(timeout) * 1000 : 0);
}

int NetWaitIoMs(NetSocket socket, short events, uint64_t timeoutMs) {
    uint64_t start = NetTickMs();
    for (;;) {
        pollfd entry{socket, events, 0};
        // Each poll waits for at most one slice, so a break or a time-out is noticed within about
        // PollIntervalMs.
        int ready = ::poll(&entry, 1, PollIntervalMs);
        if (ready > 0)
            return 1; // errors and hang-ups too: the next call reports them
        // An interrupted poll counts as an empty slice and the loop goes round again.
        if (ready < 0 && errno != EINTR)
            return 0;
        if (TimedOut(start, timeoutMs) || NetCheckBreak() < 0)
            return 0;
    }
}

namespace {

// A new descriptor switched to non-blocking, or closed when that fails.
NetSocket NonBlockingOrClosed(int s) {
    if (s < 0)
        return kNoSocket;
    // A socket that can't be switched to non-blocking is closed rather than returned.
    if (NetSetBlocking(s, 0) != 0) {
        ::close(s);
        return kNoSocket;
    }
    return s;
}

} // namespace

NetSocket NetCreateSocket(int family, int type, int protocol) {
    return NonBlockingOrClosed(::socket(family, type | SOCK_CLOEXEC, protocol));
}

int NetSetBlocking(NetSocket socket, int blocking) {
    int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0)
        return -1;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(socket, F_SETFL, flags) < 0 ? -1 : 0;
}

int NetConnect(NetSocket socket, const sockaddr* address, socklen_t length, int timeout) {
    if (::connect(socket, address, length) == 0)
        return 0;
    // A non-blocking connect normally fails with EINPROGRESS. The code waits for writability and
    // then reads the outcome from SO_ERROR, because a refused connect also makes the socket
    // writable.
    if (errno != EINPROGRESS && errno != EINTR)
        return -1;
    if (NetWaitIo(socket, POLLOUT, timeout) == 0)
        return -1;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        return -1;
    return 0;
}

NetSocket NetAccept(NetSocket listening, sockaddr* address, socklen_t* length, int timeout) {
    // A non-blocking listener with an empty queue gives EAGAIN, so the code waits once; the second
    // accept's result, good or bad, is passed on.
    NetSocket s = ::accept4(listening, address, length, SOCK_CLOEXEC);
    if (s < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return kNoSocket;
        if (NetWaitIo(listening, POLLIN, timeout) == 0)
            return kNoSocket;
        s = ::accept4(listening, address, length, SOCK_CLOEXEC);
    }
    return NonBlockingOrClosed(s);
}

int NetCloseSocket(NetSocket socket, int immediate, uint64_t drainMs) {
    // Sends FIN first, then reads and drops incoming data until the peer closes, an error occurs,
    // or drainMs has passed in total. With 4000 ms allowed and 3000 already spent, the next wait
    // gets 1000.
    if (!immediate) {
        ::shutdown(socket, SHUT_WR);
        // A peer that keeps sending must not hold the close: the whole drain
        // gets the time that one read would get.
        uint64_t start = NetTickMs();
        char discard[256];
        for (;;) {
            uint64_t spent = NetTickMs() - start;
            if (spent >= drainMs || NetWaitIoMs(socket, POLLIN, drainMs - spent) == 0)
                break;
            ssize_t got = ::recv(socket, discard, sizeof discard, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                break;
        }
        ::shutdown(socket, SHUT_RDWR);
    }
    ::close(socket);
    return 0;
}
