#pragma once
// The mail sender's socket layer over the system's own sockets. Every socket is
// non-blocking; every wait runs in slices of NetPollInterval milliseconds so
// that a time-out (in seconds, 0 = none) or a break hook ends it within one
// slice. A wait that gives up leaves nothing pending: the transfer it waited
// for is simply never issued.

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>

using NetSocket = int;
constexpr NetSocket kNoSocket = -1;

// A break hook: a negative result asks the current wait to give up.
using NetHookFn = int (*)(int32_t value);

// Returns 1, or 0 when the system offers no IPv4 stream sockets to this process.
// A description buffer, when given, must hold 257 bytes.
int NetInit(char* description, NetHookFn hook, int32_t value);
void NetCleanup();
bool NetStarted();

int NetSetPollInterval(int milliseconds); // below 80 becomes 80
int NetSetChunkSize(int bytes);           // below 512 becomes 512
void NetSetBreakHook(NetHookFn hook, int32_t value);
int NetPollInterval();
int NetChunkSize();
int NetCheckBreak();

NetSocket NetCreateSocket(int family, int type, int protocol);
int NetSetBlocking(NetSocket socket, int blocking);
int NetConnect(NetSocket socket, const sockaddr* address, socklen_t length, int timeout);
NetSocket NetAccept(NetSocket listening, sockaddr* address, socklen_t* length, int timeout);
// How long a graceful close reads and discards what the peer still sends.
constexpr uint64_t kNetCloseDrainMs = 4000;
// Immediate 0 closes gracefully, the drain bounded by drainMs as a whole;
// immediate 1 closes at once.
int NetCloseSocket(NetSocket socket, int immediate, uint64_t drainMs = kNetCloseDrainMs);
// The one owner of a socket that nothing else holds yet: closes it at once
// when it goes, unless it was handed on.
class NetSocketHold {
  public:
    explicit NetSocketHold(NetSocket socket) : socket_(socket) {}
    ~NetSocketHold() {
        if (socket_ != kNoSocket)
            NetCloseSocket(socket_, 1);
    }
    NetSocketHold(const NetSocketHold&) = delete;
    NetSocketHold& operator=(const NetSocketHold&) = delete;
    NetSocket Get() const { return socket_; }
    NetSocket Release() {
        NetSocket socket = socket_;
        socket_ = kNoSocket;
        return socket;
    }

  private:
    NetSocket socket_;
};
// Waits until the socket is ready for the poll events; 1 ready, 0 given up.
int NetWaitIo(NetSocket socket, short events, int timeout);
int NetWaitIoMs(NetSocket socket, short events, uint64_t timeoutMs);

long NetSend(NetSocket socket, const void* data, size_t count, int flags, int timeout);
long NetSendData(NetSocket socket, const void* data, size_t count, int flags, int timeout);
long NetRecv(NetSocket socket, void* buffer, size_t count, int flags, int timeout);
long NetRecvData(NetSocket socket, void* buffer, size_t count, int flags, int timeout);
// One receive: its byte count, 0 when the peer closed or the wait ended, -1 on error.
long NetRecvOnce(NetSocket socket, void* buffer, size_t count, int flags, int timeout);
long NetSendTo(NetSocket socket,
               const void* data,
               size_t count,
               int flags,
               const sockaddr* address,
               socklen_t length);
long NetRecvFrom(
    NetSocket socket, void* buffer, size_t count, int flags, sockaddr* address, socklen_t* length);

// A dotted IPv4 address, or else the first IPv4 address of the host name.
bool NetResolveHost(const char* host, uint32_t* networkAddress);
// A socket connected to the address and port (modulo 65536), or kNoSocket.
NetSocket NetConnectAddress(uint32_t networkAddress, int port, int timeout);
NetSocket NetConnectHost(const char* host, int port, int timeout);
int NetSendInt32(NetSocket socket, int32_t value, int timeout);
int NetSendInt16(NetSocket socket, int16_t value, int timeout);
int NetRecvInt32(NetSocket socket, int32_t* value, int timeout);
int NetRecvInt16(NetSocket socket, int16_t* value, int timeout);
NetSocket NetListenAndHandOver(
    NetSocket control, int firstPort, int endPort, int acceptTimeout, int sendTimeout);
NetSocket NetConnectHandedOver(const char* host, int port, int connectTimeout, int receiveTimeout);
