// The socket layer and the line reader over real loopback sockets.
#include "mailer/bufferedsocket.h"
#include "mailer/nettick.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A connected pair: the layer's end (non-blocking) and a plain peer end.
struct Pair {
    // The destructor closes only Peer. Ours is closed by the ring's deleter or by the test itself,
    // and a test that closes Peer early sets it to -1 so it is not closed a second time.
    int Ours = -1, Peer = -1;
    Pair() {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        Ours = fds[0];
        Peer = fds[1];
        // Only the layer's end is non-blocking, so its waits are governed by the layer's own
        // time-outs while the peer sends and receives in the plain way.
        NetSetBlocking(Ours, 0);
    }
    ~Pair() {
        if (Peer >= 0)
            ::close(Peer);
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(::send(Peer, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    }
};

// Hands the socket back and closes it at once: a graceful close would wait
// for the open peer.
struct CloseAtOnce {
    void operator()(BufferedSocket* record) const { ::close(DetachBufferedSocket(record, 0)); }
};
using Ring = std::unique_ptr<BufferedSocket, CloseAtOnce>;

Ring Attach(int socket, int size) {
    Ring ring(AttachBufferedSocket(socket, size));
    EXPECT_NE(ring, nullptr);
    return ring;
}

std::vector<std::string> ReadLines(BufferedSocket* record, int size, int count) {
    std::vector<std::string> lines;
    // Room for size bytes, NUL included, reused for every line.
    std::vector<char> buffer(static_cast<size_t>(size), 0);
    for (int i = 0; i < count; ++i) {
        const char* line = ReadSocketLine(record, buffer.data(), size, 1);
        lines.push_back(line != nullptr ? line : "<none>");
    }
    return lines;
}

TEST(BufferedSocket, LineEndsAndPieces) {
    const struct {
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    } cases[] = {
        {{"one\r\ntwo\r\n"}, {"one", "two"}},               // two lines in one piece
        {{"sp", "lit\r", "\nnext\r\n"}, {"split", "next"}}, // a line in pieces
        {{"A\rB\r\n"}, {"A\rB"}},                           // a lone CR is kept
        {{"a\nb\r\n"}, {"a\nb"}},                           // a lone LF does not end a line
        {{"\r\n"}, {""}},
    };
    for (const auto& c : cases) {
        // Each case gets a pair and a ring of its own, so bytes left over from one case cannot
        // reach the next.
        Pair pair;
        Ring record = Attach(pair.Ours, 4096);
        for (const std::string& piece : c.pieces)
            pair.Send(piece);
        EXPECT_EQ(ReadLines(record.get(), 1023, int(c.lines.size())), c.lines);
    }
}

TEST(BufferedSocket, SecondLineServedFromTheRing) {
    Pair pair;
    BufferedSocketPtr record(AttachBufferedSocket(pair.Ours, 4096));
    pair.Send("first\r\nsecond\r\n");
    EXPECT_EQ(ReadLines(record.get(), 64, 1)[0], "first");
    ::close(pair.Peer); // no further receive could bring anything
    pair.Peer = -1;
    EXPECT_EQ(ReadLines(record.get(), 64, 1)[0], "second");
    EXPECT_EQ(ReadLines(record.get(), 64, 1)[0], "<none>");
}

TEST(BufferedSocket, RingWrapsInOrder) {
    Pair pair;
    // The first line's 12 bytes fill indices 0 to 11 of the 16-byte ring. The next 12 bytes take
    // 12 to 15 and then 0 to 7, which leaves the read index at 24 % 16 = 8.
    Ring record = Attach(pair.Ours, 16);
    pair.Send("0123456789\r\n");
    EXPECT_EQ(ReadLines(record.get(), 64, 1)[0], "0123456789");
    pair.Send("abcdefghij\r\n"); // lands from index 12 on, across the end
    EXPECT_EQ(ReadLines(record.get(), 64, 1)[0], "abcdefghij");
    EXPECT_EQ(record->ReadIndex, (24 % 16));
}

TEST(BufferedSocket, LineThatFillsTheBuffer) {
    Pair pair;
    Ring record = Attach(pair.Ours, 4096);
    pair.Send(std::string(9, 'x') + "\r\nnext\r\n");
    // With room for 10, nine x's fill the buffer beside the NUL. The CR LF still waiting is then
    // read as an empty line, and "next" comes after it.
    EXPECT_EQ(ReadLines(record.get(), 10, 3), (std::vector<std::string>{"xxxxxxxxx", "", "next"}));
}

TEST(BufferedSocket, PeerClosingInMidLineGivesNothing) {
    Pair pair;
    BufferedSocketPtr record(AttachBufferedSocket(pair.Ours, 4096));
    pair.Send("220 half");
    ::close(pair.Peer);
    pair.Peer = -1;
    // The half line, which has no CR LF, is not given as a line, and the next character read
    // reports the end rather than one of its bytes.
    EXPECT_EQ(ReadLines(record.get(), 64, 1)[0], "<none>");
    EXPECT_EQ(ReadSocketChar(record.get(), 1), kSocketEnd);
}

TEST(BufferedSocket, BytesAbove127AreNotTheEndMarker) {
    Pair pair;
    Ring record = Attach(pair.Ours, 4096);
    pair.Send("\xff\x80");
    // Bytes come back as signed chars, 0xff as -1 and 0x80 as -128, so kSocketEnd cannot be -1.
    EXPECT_EQ(ReadSocketChar(record.get(), 1), -1);
    EXPECT_EQ(ReadSocketChar(record.get(), 1), -128);
}

TEST(BufferedSocket, WriteLineAddsCrLf) {
    Pair pair;
    BufferedSocketPtr record(AttachBufferedSocket(pair.Ours, 4096));
    // The six characters plus CR LF make 8 bytes sent.
    EXPECT_EQ(WriteSocketLine(record.get(), "HELO x", 1), 8);
    char got[16] = {};
    EXPECT_EQ(::recv(pair.Peer, got, sizeof got, 0), 8);
    EXPECT_STREQ(got, "HELO x\r\n");
    ::close(pair.Peer);
    pair.Peer = -1;
    // A peer that is gone: the line cannot go out whole.
    std::string big(1 << 20, 'y');
    EXPECT_EQ(WriteSocketLine(record.get(), big.c_str(), 1), -1);
}

// The owner detaches and closes gracefully: a silent peer that stays open
// holds the close for the owner's drain, then sees the end of the data.
TEST(BufferedSocket, OwnerClosesGracefullyWithinItsDrain) {
    Pair pair;
    uint64_t start = NetTickMs();
    // The pointer is a temporary, so the detach and its 300 ms drain both happen within this
    // statement.
    BufferedSocketPtr(AttachBufferedSocket(pair.Ours, 4096), BufferedSocketCloser{300});
    uint64_t spent = NetTickMs() - start;
    EXPECT_GE(spent, 300u);
    EXPECT_LT(spent, 2000u);
    char c;
    // A zero from recv is the orderly end of the data, seen after the owner's close.
    EXPECT_EQ(::recv(pair.Peer, &c, 1, 0), 0);
    // F_GETFD failing shows the descriptor is gone.
    EXPECT_EQ(::fcntl(pair.Ours, F_GETFD), -1); // the socket itself is closed
}

TEST(BufferedSocket, RingSizesBelowOneAreRefused) {
    // Descriptor 0 is given each time, so the null result comes from the size alone.
    for (int size : {-1, -4096, INT_MIN, 0})
        EXPECT_EQ(AttachBufferedSocket(0, size), nullptr) << size;
}

// A ring of 1 GiB where the address space allows only a little more than is in use.
TEST(BufferedSocket, NoMemoryForTheRing) {
    // A child process takes the address-space limit, so the limit never reaches the test runner.
    pid_t child = ::fork();
    if (child == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // The first figure in statm is the process's size in pages. Adding 16 MiB leaves far too
        // little room for a 1 GiB ring.
        rlim_t limit = rlim_t(pages) * ::sysconf(_SC_PAGESIZE) + 16 * 1024 * 1024;
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_AS, &r);
        ::_exit(AttachBufferedSocket(0, 1 << 30) == nullptr ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(NetLayer, SettersRaiseSmallValues) {
    // 50 is raised to 80 and 100 is raised to 512. Each setter returns the value it kept, and both
    // are then set back to 200 and 4096.
    EXPECT_EQ(NetSetPollInterval(50), 80);
    EXPECT_EQ(NetPollInterval(), 80);
    NetSetPollInterval(200);
    EXPECT_EQ(NetSetChunkSize(100), 512);
    NetSetChunkSize(4096);
    EXPECT_EQ(NetChunkSize(), 4096);
}

int Listener(int backlog, int* port) {
    int s = NetCreateSocket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind takes any free port and getsockname reads back the one chosen.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    EXPECT_EQ(::listen(s, backlog), 0);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &length);
    *port = ntohs(at.sin_port);
    return s;
}

TEST(NetLayer, ConnectToAClosedPortFails) {
    int port;
    int s = Listener(1, &port);
    ::close(s); // nothing listens there now
    EXPECT_EQ(NetConnectHost("127.0.0.1", port, 2), kNoSocket);
}

TEST(NetLayer, ConnectWithoutAnswerGivesUpAtTheTimeOut) {
    int port;
    // With a backlog of 0, a few connects fill the accept queue, and the next handshake gets no
    // answer.
    int listener = Listener(0, &port);
    // Fill the accept queue so that further handshakes get no answer.
    std::vector<int> held;
    uint64_t start = 0;
    int result = 0;
    for (int i = 0; i < 8 && result == 0; ++i) {
        int s = NetCreateSocket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The start is taken again before each try, so the time spent measures only the last
        // connect, the one that fails.
        start = NetTickMs();
        result = NetConnect(s, reinterpret_cast<sockaddr*>(&to), sizeof to, 1);
        // Every socket stays open until the end so that the queue stays full.
        held.push_back(s);
    }
    uint64_t spent = NetTickMs() - start;
    EXPECT_EQ(result, -1);
    EXPECT_GE(spent, 1000u);
    EXPECT_LT(spent, 2500u);
    for (int s : held)
        ::close(s);
    ::close(listener);
}

int g_breakCalls = 0;
int StopAfterTwo(int32_t value) {
    // The hook returns -1 on the call where the count reaches value. With 2, the first call gives
    // 0 and the second ends the wait.
    return ++g_breakCalls >= value ? -1 : 0;
}

TEST(NetLayer, BreakHookEndsAWaitWithinSlices) {
    Pair pair;
    NetSetBreakHook(StopAfterTwo, 2);
    char buffer[8];
    uint64_t start = NetTickMs();
    // Nothing is sent, so only the hook can end this receive. It is cleared right after so that no
    // later test sees it.
    EXPECT_EQ(NetRecvOnce(pair.Ours, buffer, sizeof buffer, 0, 0), 0);
    NetSetBreakHook(nullptr, 0);
    EXPECT_LT(NetTickMs() - start, 1000u);
    EXPECT_EQ(g_breakCalls, 2);
    ::close(pair.Ours);
}

TEST(NetLayer, GracefulCloseOfAPeerThatNeverStops) {
    Pair pair;
    std::atomic<bool> done{false};
    std::thread talker([&] {
        // MSG_NOSIGNAL makes a send to the closed end fail instead of raising SIGPIPE, which ends
        // the loop.
        while (!done && ::send(pair.Peer, "noise", 5, MSG_NOSIGNAL) > 0)
            ::usleep(50000);
    });
    // The drain as a whole is bounded, not each read; the default length is
    // shown by the program's own close (Close.PeerThatKeepsSendingAfterQuit).
    uint64_t start = NetTickMs();
    NetCloseSocket(pair.Ours, 0, 500);
    uint64_t spent = NetTickMs() - start;
    done = true;
    talker.join();
    EXPECT_GE(spent, 500u);
    EXPECT_LT(spent, 2000u);
}

TEST(NetLayer, IntegersAndHandOver) {
    int port;
    int control = Listener(1, &port);
    std::thread server([&] {
        int accepted = NetAccept(control, nullptr, nullptr, 5);
        int data = NetListenAndHandOver(accepted, 20000, 60000, 5, 5);
        // The values go over the data connection that was handed over, not the control one.
        NetSendInt16(data, -2, 5);
        NetSendInt32(data, 123456789, 5);
        char sink;
        // Waiting for the client's close keeps the server from closing the data socket first.
        NetRecv(data, &sink, 1, 0, 5); // until the client closes
        NetCloseSocket(data, 1);
        NetCloseSocket(accepted, 1);
    });
    int client = NetConnectHandedOver("127.0.0.1", port, 5, 5);
    ASSERT_NE(client, kNoSocket);
    int16_t small = 0;
    int32_t large = 0;
    EXPECT_EQ(NetRecvInt16(client, &small, 5), 1);
    EXPECT_EQ(NetRecvInt32(client, &large, 5), 1);
    EXPECT_EQ(small, -2);
    EXPECT_EQ(large, 123456789);
    NetCloseSocket(client, 1);
    server.join();
    // Nothing left to receive: no value is stored.
    EXPECT_EQ(NetRecvInt32(client, &large, 1), 0);
    ::close(control);
}

TEST(NetLayer, DatagramsAndData) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, fds), 0);
    // The receiving end is non-blocking, so it cannot wait. The send with no address goes over the
    // connected pair, and the zeroed buffer ends the text for the string compare.
    NetSetBlocking(fds[1], 0);
    EXPECT_EQ(NetSendTo(fds[0], "ping", 4, 0, nullptr, 0), 4);
    char got[16] = {};
    EXPECT_EQ(NetRecvFrom(fds[1], got, sizeof got, 0, nullptr, nullptr), 4);
    EXPECT_STREQ(got, "ping");
    ::close(fds[0]);
    ::close(fds[1]);

    Pair pair;
    std::string big(100000, 'q');
    // 100000 bytes are more than the pair's buffers hold, so a reader must drain them at the same
    // time for NetSendData to finish within its time-out.
    std::thread reader([&] {
        std::string all(big.size(), '\0');
        size_t done = 0;
        while (done < all.size()) {
            ssize_t n = ::recv(pair.Peer, &all[done], all.size() - done, 0);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        EXPECT_EQ(all, big);
    });
    EXPECT_EQ(NetSendData(pair.Ours, big.data(), big.size(), 0, 5), long(big.size()));
    reader.join();
    pair.Send("12345");
    char five[5];
    // NetRecvData returns the five bytes asked for, all of which were already sent.
    EXPECT_EQ(NetRecvData(pair.Ours, five, 5, 0, 1), 5);
    EXPECT_EQ(std::string(five, 5), "12345");
    ::close(pair.Ours);
}

} // namespace
