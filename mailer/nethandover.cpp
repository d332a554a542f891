/*
 * Resolves IPv4 hosts, connects with time-outs, moves 16- and 32-bit integers in network byte
 * order, and runs a port hand-over. In the hand-over, one side binds the first free port in a
 * range, listens, sends that port as a 32-bit integer over a control socket and accepts. The other
 * side connects to a known port, reads the number, drops that connection and connects to the
 * handed port. Each socket made here sits in a NetSocketHold until it is returned, so every
 * failing path closes it.
 */
#include "mailer/netlayer.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>

bool NetResolveHost(const char* host, uint32_t* networkAddress) {
    in_addr dotted{};
    // A dotted address is used without any lookup; for a name, only the first answer from
    // getaddrinfo is taken.
    if (::inet_pton(AF_INET, host, &dotted) == 1) {
        *networkAddress = dotted.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    *networkAddress = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

NetSocket NetConnectAddress(uint32_t networkAddress, int port, int timeout) {
    NetSocketHold s(NetCreateSocket(AF_INET, SOCK_STREAM, 0));
    if (s.Get() == kNoSocket)
        return kNoSocket;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // The port is cut to 16 bits, so 70000 connects to 4464.
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = networkAddress;
    if (NetConnect(s.Get(), reinterpret_cast<sockaddr*>(&to), sizeof to, timeout) != 0)
        return kNoSocket;
    return s.Release();
}

namespace {

NetSocket BindFirstFree(int firstPort, int endPort) {
    NetSocketHold s(NetCreateSocket(AF_INET, SOCK_STREAM, 0));
    if (s.Get() == kNoSocket)
        return kNoSocket;
    // One socket tries each port in [firstPort, endPort) in turn; an empty range or a range with
    // no free port gives kNoSocket.
    for (int port = firstPort; port < endPort; ++port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(s.Get(), reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
            return s.Release();
    }
    return kNoSocket;
}

// The port a peer hands over on a first connection, which is closed before
// the port is used; -1 when none came.
int ReceiveHandedPort(uint32_t networkAddress, int port, int connectTimeout, int receiveTimeout) {
    NetSocketHold first(NetConnectAddress(networkAddress, port, connectTimeout));
    int32_t handedPort = 0;
    // A failed connect and a short read both give -1; the first socket closes when first goes out
    // of scope, before the caller connects again.
    if (first.Get() == kNoSocket || NetRecvInt32(first.Get(), &handedPort, receiveTimeout) == 0)
        return -1;
    // Only the low 16 bits count, so the result is never negative: 70000 becomes 4464.
    return handedPort & 0xffff;
}

} // namespace

NetSocket NetConnectHost(const char* host, int port, int timeout) {
    uint32_t address;
    if (!NetResolveHost(host, &address))
        return kNoSocket;
    return NetConnectAddress(address, port, timeout);
}

int NetSendInt32(NetSocket socket, int32_t value, int timeout) {
    uint32_t wire = htonl(static_cast<uint32_t>(value));
    // Success means every byte was sent; a partial send gives 0.
    return NetSendData(socket, &wire, sizeof wire, 0, timeout) == long(sizeof wire) ? 1 : 0;
}

int NetSendInt16(NetSocket socket, int16_t value, int timeout) {
    uint16_t wire = htons(static_cast<uint16_t>(value));
    return NetSendData(socket, &wire, sizeof wire, 0, timeout) == long(sizeof wire) ? 1 : 0;
}

int NetRecvInt32(NetSocket socket, int32_t* value, int timeout) {
    uint32_t wire;
    if (NetRecvData(socket, &wire, sizeof wire, 0, timeout) != long(sizeof wire))
        return 0;
    *value = static_cast<int32_t>(ntohl(wire));
    return 1;
}

int NetRecvInt16(NetSocket socket, int16_t* value, int timeout) {
    uint16_t wire;
    if (NetRecvData(socket, &wire, sizeof wire, 0, timeout) != long(sizeof wire))
        return 0;
    *value = static_cast<int16_t>(ntohs(wire));
    return 1;
}

NetSocket NetListenAndHandOver(
    NetSocket control, int firstPort, int endPort, int acceptTimeout, int sendTimeout) {
    NetSocketHold listening(BindFirstFree(firstPort, endPort));
    if (listening.Get() == kNoSocket)
        return kNoSocket;
    // The bound port is read back from the socket in network order and converted before it is
    // sent.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&bound), &length);
    // Listening before the port goes out: a peer that connects at once must
    // not be refused.
    if (::listen(listening.Get(), 1) != 0 ||
        NetSendInt32(control, ntohs(bound.sin_port), sendTimeout) == 0)
        return kNoSocket;
    // The listening socket closes when listening goes out of scope after this one accept, so only
    // the accepted connection stays open.
    return NetAccept(listening.Get(), nullptr, nullptr, acceptTimeout);
}

NetSocket NetConnectHandedOver(const char* host, int port, int connectTimeout, int receiveTimeout) {
    uint32_t address;
    if (!NetResolveHost(host, &address))
        return kNoSocket;
    int handedPort = ReceiveHandedPort(address, port, connectTimeout, receiveTimeout);
    if (handedPort < 0)
        return kNoSocket;
    return NetConnectAddress(address, handedPort, connectTimeout);
}
