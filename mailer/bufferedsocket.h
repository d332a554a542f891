#pragma once
// A connected socket with a receive ring: reads lines ended by carriage return
// and line feed, sends lines with that ending.

#include "mailer/netlayer.h"

#include <climits>
#include <cstdint>
#include <memory>

struct BufferedSocket {
    NetSocket Socket;
    int32_t Size;
    std::unique_ptr<unsigned char[]> Buffer; // the ring, Size bytes
    int32_t Held;
    int32_t ReadIndex;
    int32_t WriteIndex;
    // What one receive lands in before it is copied into the ring; taken
    // with the ring so that a receive allocates nothing.
    std::unique_ptr<unsigned char[]> Incoming;
};

// What ReadSocketChar returns at the end of the data: outside every byte value.
constexpr int kSocketEnd = INT_MIN;

// Null when size is below 1 or memory runs out.
BufferedSocket* AttachBufferedSocket(NetSocket socket, int size);
// Close 1 closes gracefully (the drain bounded by drainMs) and returns -1;
// close 0 hands the open socket back.
NetSocket
DetachBufferedSocket(BufferedSocket* record, int close, uint64_t drainMs = kNetCloseDrainMs);
int ReadSocketChar(BufferedSocket* record, int timeout);
long FillSocketBuffer(BufferedSocket* record, int timeout);
// At most size - 1 characters; null when the data ended before a line did.
char* ReadSocketLine(BufferedSocket* record, char* buffer, int size, int timeout);
long WriteSocketLine(BufferedSocket* record, const char* text, int timeout);
NetSocket BufferedSocketHandle(const BufferedSocket* record);

// The one owner of an attached record: detaches it, closing the socket
// gracefully, when it goes.
struct BufferedSocketCloser {
    void operator()(BufferedSocket* record) const { DetachBufferedSocket(record, 1, DrainMs); }
    uint64_t DrainMs = kNetCloseDrainMs;
};
using BufferedSocketPtr = std::unique_ptr<BufferedSocket, BufferedSocketCloser>;
