/*
 * Moves bytes over non-blocking sockets by retrying one system call and waiting in NetWaitIo
 * whenever it would block. Transfer repeats a single send or receive until the count is reached
 * and checks the hooks before each try. TransferInPieces splits a long transfer into pieces of
 * NetChunkSize bytes, and each piece gets the full time-out. Results are byte counts, so a caller
 * sees a failure only as a short count.
 */
#include "mailer/netlayer.h"

#include "mailer/nettick.h"

#include <cerrno>
#include <poll.h>

namespace {

bool WouldBlock() {
    // EINTR is handled like a full buffer: the call is tried again after the wait.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// One transfer call: bytes moved, 0 when nothing can move, -1 when it would block.
using TransferFn = ssize_t (*)(NetSocket, char*, size_t, int, sockaddr*, socklen_t*);

ssize_t SendOnce(NetSocket s, char* data, size_t count, int flags, sockaddr*, socklen_t*) {
    // MSG_NOSIGNAL stops a send to a closed peer from raising SIGPIPE; the failure comes back as
    // 0.
    ssize_t n = ::send(s, data, count, flags | MSG_NOSIGNAL);
    return n < 0 ? (WouldBlock() ? -1 : 0) : n;
}

ssize_t RecvOnce(NetSocket s, char* data, size_t count, int flags, sockaddr*, socklen_t*) {
    ssize_t n = ::recv(s, data, count, flags);
    return n < 0 ? (WouldBlock() ? -1 : 0) : n;
}

ssize_t SendToOnce(NetSocket s, char* data, size_t count, int flags, sockaddr* a, socklen_t* l) {
    ssize_t n = ::sendto(s, data, count, flags | MSG_NOSIGNAL, a, *l);
    return n < 0 ? (WouldBlock() ? -1 : 0) : n;
}

ssize_t RecvFromOnce(NetSocket s, char* data, size_t count, int flags, sockaddr* a, socklen_t* l) {
    ssize_t n = ::recvfrom(s, data, count, flags, a, l);
    return n < 0 ? (WouldBlock() ? -1 : 0) : n;
}

// Moves count bytes unless the hooks say stop, an error occurs, the peer moves
// nothing, or a wait gives up; returns the bytes moved.
long Transfer(TransferFn move,
              short events,
              NetSocket socket,
              char* data,
              size_t count,
              int flags,
              int timeout,
              sockaddr* address = nullptr,
              socklen_t* length = nullptr) {
    size_t done = 0;
    while (done < count) {
        if (NetCheckBreak() < 0)
            break;
        ssize_t n = move(socket, data + done, count - done, flags, address, length);
        // Zero ends the loop: a receive from a closed peer, a failed call, or a send that moved
        // nothing.
        if (n == 0)
            break;
        if (n < 0) {
            // A wait that gives up returns the bytes moved so far.
            if (NetWaitIo(socket, events, timeout) == 0)
                break;
            continue;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

// Pieces of at most NetChunkSize bytes, each within the time-out.
long TransferInPieces(long (*one)(NetSocket, char*, size_t, int, int),
                      NetSocket socket,
                      char* data,
                      size_t count,
                      int flags,
                      int timeout) {
    size_t done = 0;
    while (done < count) {
        size_t piece = count - done;
        // With a chunk size of 4096, 10000 bytes go as 4096, 4096 and 1808.
        if (piece > size_t(NetChunkSize()))
            piece = size_t(NetChunkSize());
        uint64_t start = NetTickMs();
        long moved = one(socket, data + done, piece, flags, timeout);
        if (moved > 0)
            done += static_cast<size_t>(moved);
        // A short piece means its transfer stopped early, so the rest of the count is not tried.
        if (moved < long(piece))
            break;
        // A piece that moved in full but took longer than the time-out also ends the transfer,
        // because the limit applies to each piece rather than to the whole count.
        if (timeout > 0 && NetTickMs() - start > uint64_t(timeout) * 1000)
            break;
    }
    return static_cast<long>(done);
}

long SendPiece(NetSocket s, char* data, size_t count, int flags, int timeout) {
    return Transfer(SendOnce, POLLOUT, s, data, count, flags, timeout);
}

long RecvPiece(NetSocket s, char* data, size_t count, int flags, int timeout) {
    return Transfer(RecvOnce, POLLIN, s, data, count, flags, timeout);
}

} // namespace

long NetSend(NetSocket socket, const void* data, size_t count, int flags, int timeout) {
    return SendPiece(socket, static_cast<char*>(const_cast<void*>(data)), count, flags, timeout);
}

long NetRecv(NetSocket socket, void* buffer, size_t count, int flags, int timeout) {
    return RecvPiece(socket, static_cast<char*>(buffer), count, flags, timeout);
}

long NetSendData(NetSocket socket, const void* data, size_t count, int flags, int timeout) {
    char* bytes = static_cast<char*>(const_cast<void*>(data));
    return TransferInPieces(SendPiece, socket, bytes, count, flags, timeout);
}

long NetRecvData(NetSocket socket, void* buffer, size_t count, int flags, int timeout) {
    return TransferInPieces(RecvPiece, socket, static_cast<char*>(buffer), count, flags, timeout);
}

// Returns after the first receive that moves anything, unlike NetRecv. A wait that gives up
// returns 0, the same value as a closed peer.
long NetRecvOnce(NetSocket socket, void* buffer, size_t count, int flags, int timeout) {
    for (;;) {
        ssize_t n = ::recv(socket, buffer, count, flags);
        if (n >= 0)
            return static_cast<long>(n);
        if (!WouldBlock())
            return -1;
        if (NetWaitIo(socket, POLLIN, timeout) == 0)
            return 0;
    }
}

long NetSendTo(NetSocket socket,
               const void* data,
               size_t count,
               int flags,
               const sockaddr* address,
               socklen_t length) {
    char* bytes = static_cast<char*>(const_cast<void*>(data));
    sockaddr* to = const_cast<sockaddr*>(address);
    // Datagram sends wait with no time-out, so only the hooks or a failed wait end them early.
    return Transfer(SendToOnce, POLLOUT, socket, bytes, count, flags, 0, to, &length);
}

long NetRecvFrom(
    NetSocket socket, void* buffer, size_t count, int flags, sockaddr* address, socklen_t* length) {
    // One datagram is one receive: a second would take the next datagram.
    char* bytes = static_cast<char*>(buffer);
    for (;;) {
        if (NetCheckBreak() < 0)
            return 0;
        ssize_t n = RecvFromOnce(socket, bytes, count, flags, address, length);
        if (n >= 0)
            return static_cast<long>(n);
        // This wait has no time-out; it ends only on a break hook or a poll error, and both return
        // 0.
        if (NetWaitIo(socket, POLLIN, 0) == 0)
            return 0;
    }
}
