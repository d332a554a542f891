#include "loopback.h"

#include "waituntil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket bound to port 0 of 127.0.0.1, its port written to *port.
int BoundSocket(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    // Any failing step closes the socket and returns -1, leaving *port unchanged.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace

int ListenOnLoopback(int backlog, int* port) {
    int fd = BoundSocket(port);
    if (fd >= 0 && listen(fd, backlog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int FreeLoopbackPort() {
    int port = 0;
    int fd = BoundSocket(&port);
    // Closing frees the port again, so another process may take it before the caller uses it; the
    // result is 0 when no socket could be bound.
    if (fd >= 0)
        close(fd);
    return port;
}

bool LoopbackAccepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port);
    bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

bool AwaitLoopbackPort(int port, std::chrono::milliseconds limit) {
    return WaitUntil(
        [port] { return LoopbackAccepts(port); }, limit, std::chrono::milliseconds(20));
}
