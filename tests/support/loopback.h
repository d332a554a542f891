#pragma once
// Loopback sockets for tests that play a peer or need a port nothing
// listens on. Ports are always chosen by the system, never fixed.

#include <chrono>

// A socket listening on 127.0.0.1 at a free port, written to *port; -1 when
// none can be made.
int ListenOnLoopback(int backlog, int* port);
// A port of 127.0.0.1 that nothing listened on when it was chosen.
int FreeLoopbackPort();
// True when something accepts a connection on 127.0.0.1 at port.
bool LoopbackAccepts(int port);
// Waits until something accepts on port; false once limit has passed.
bool AwaitLoopbackPort(int port, std::chrono::milliseconds limit);
