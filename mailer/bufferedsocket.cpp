#include "mailer/bufferedsocket.h"

#include "mailer/nettick.h"

#include <cstring>
#include <new>

namespace {

// Size bytes, or null when memory runs out.
std::unique_ptr<unsigned char[]> Bytes(int32_t size) {
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size_t(size)]);
}

} // namespace

BufferedSocket* AttachBufferedSocket(NetSocket socket, int size) {
    if (size < 1) // a ring must hold at least one byte
        return nullptr;
    std::unique_ptr<BufferedSocket> record(new (std::nothrow) BufferedSocket{});
    if (record == nullptr)
        return nullptr;
    record->Buffer = Bytes(size);
    record->Incoming = Bytes(size);
    if (record->Buffer == nullptr || record->Incoming == nullptr)
        return nullptr;
    record->Socket = socket;
    record->Size = size;
    return record.release();
}

NetSocket DetachBufferedSocket(BufferedSocket* record, int close, uint64_t drainMs) {
    NetSocket socket = record->Socket;
    delete record;
    if (!close)
        return socket;
    NetCloseSocket(socket, 0, drainMs);
    return kNoSocket;
}

long FillSocketBuffer(BufferedSocket* record, int timeout) {
    int32_t free = record->Size - record->Held;
    unsigned char* incoming = record->Incoming.get();
    unsigned char* ring = record->Buffer.get();
    long got = NetRecvOnce(record->Socket, incoming, size_t(free), 0, timeout);
    if (got > 0) {
        int32_t first = record->Size - record->WriteIndex;
        if (first > got)
            first = static_cast<int32_t>(got);
        std::memcpy(ring + record->WriteIndex, incoming, size_t(first));
        record->WriteIndex = (record->WriteIndex + first) % record->Size;
        int32_t rest = static_cast<int32_t>(got) - first;
        std::memcpy(ring + record->WriteIndex, incoming + first, size_t(rest));
        record->WriteIndex += rest;
        record->Held += static_cast<int32_t>(got);
    }
    return got;
}

int ReadSocketChar(BufferedSocket* record, int timeout) {
    if (record->Held == 0 && FillSocketBuffer(record, timeout) <= 0)
        return kSocketEnd;
    signed char c = static_cast<signed char>(record->Buffer[record->ReadIndex]);
    record->ReadIndex = (record->ReadIndex + 1) % record->Size;
    --record->Held;
    return c;
}

namespace {

// Puts the character just read back in front of the ring.
void GiveBack(BufferedSocket* record) {
    record->ReadIndex = (record->ReadIndex + record->Size - 1) % record->Size;
    ++record->Held;
}

// Seconds left of the line's time-out, rounded up; 0 without a time-out, -1
// once it has passed.
int SecondsLeft(uint64_t start, int timeout) {
    if (timeout <= 0)
        return 0;
    uint64_t spent = NetTickMs() - start, limit = uint64_t(timeout) * 1000;
    return spent >= limit ? -1 : static_cast<int>((limit - spent + 999) / 1000);
}

// The next character within the line's time-out, or the end marker; what the
// ring holds is served whatever the time.
int ReadLineChar(BufferedSocket* record, uint64_t start, int timeout) {
    if (record->Held > 0)
        return ReadSocketChar(record, timeout);
    int left = SecondsLeft(start, timeout);
    return left < 0 ? kSocketEnd : ReadSocketChar(record, left);
}

} // namespace

// The time-out bounds the whole line: a peer that sends it a byte at a time
// must not hold the reader for a time-out per byte.
char* ReadSocketLine(BufferedSocket* record, char* buffer, int size, int timeout) {
    const uint64_t start = NetTickMs();
    int stored = 0;
    while (stored < size - 1) {
        int c = ReadLineChar(record, start, timeout);
        if (c == kSocketEnd)
            return nullptr;
        if (c == '\r') {
            int next = ReadLineChar(record, start, timeout);
            if (next == kSocketEnd)
                return nullptr;
            if (next == '\n')
                break;
            GiveBack(record);
        }
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    return buffer;
}

long WriteSocketLine(BufferedSocket* record, const char* text, int timeout) {
    size_t length = std::strlen(text);
    std::unique_ptr<char[]> line(new (std::nothrow) char[length + 3]);
    if (line == nullptr)
        return -1;
    std::memcpy(line.get(), text, length);
    std::memcpy(line.get() + length, "\r\n", 3);
    long sent = NetSendData(record->Socket, line.get(), length + 2, 0, timeout);
    return sent == long(length + 2) ? long(length + 2) : -1;
}

NetSocket BufferedSocketHandle(const BufferedSocket* record) {
    return record->Socket;
}
