// The mail sender's line reader and SMTP reply reader over a small receive
// ring, fed through a socket pair, against a model that reads the stream as
// one text: the same lines (a long line in pieces, a lone carriage return
// kept), and the same reply text and code.

#include "fuzzsupport.h"
#include "mailer/bufferedsocket.h"
#include "mailer/smtpsession.h"

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLineSize = 1023; // what the reply reader reads a line into

// The lines a reader with room for size - 1 characters gives; the last
// element is false when the data ends before the next line.
struct ModelLines {
    std::vector<std::string> lines;
    ModelLines(const std::string& stream, size_t room) {
        size_t i = 0;
        for (;;) {
            std::string line;
            while (line.size() < room) {
                if (i >= stream.size())
                    return;
                char c = stream[i++];
                if (c == '\r') {
                    if (i >= stream.size())
                        return;
                    if (stream[i] == '\n') {
                        ++i;
                        break;
                    }
                }
                line += c;
            }
            lines.push_back(line);
        }
    }
};

// The ring is let go without the graceful close, whose drain would wait on
// the feeding thread for nothing.
void Detach(BufferedSocket* ring) {
    close(DetachBufferedSocket(ring, 0));
}

BufferedSocket* Attach(SocketFeed& feed, InputTaker& in) {
    BufferedSocket* ring = AttachBufferedSocket(feed.Reader(), 1 + in.Byte() % 64);
    FUZZ_CHECK(ring != nullptr);
    return ring;
}

void CheckLines(const std::string& stream, InputTaker& in, InputTaker cuts) {
    int size = 2 + in.Byte() % 40;
    SocketFeed feed(SOCK_STREAM, Pieces(stream, cuts));
    BufferedSocket* ring = Attach(feed, in);
    ModelLines model(stream, static_cast<size_t>(size - 1));
    std::vector<char> buffer(static_cast<size_t>(size));
    for (const std::string& expected : model.lines) {
        FUZZ_CHECK(ReadSocketLine(ring, buffer.data(), size, 5) != nullptr);
        FUZZ_CHECK(std::memcmp(expected.data(), buffer.data(), expected.size()) == 0);
        FUZZ_CHECK(buffer[expected.size()] == '\0');
    }
    FUZZ_CHECK(ReadSocketLine(ring, buffer.data(), size, 5) == nullptr);
    Detach(ring);
}

int ModelCode(const std::string& line) {
    if (line.empty() || line[0] < '0' || line[0] > '9')
        return kSmtpExchangeFailed;
    long long value = 0;
    for (size_t i = 0; i < 63 && i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if (value < 2147483647)
            value = value * 10 + (line[i] - '0');
    return value < 2147483647 ? static_cast<int>(value) : 2147483647;
}

// The stream's lines, however long, each ended by CR LF.
std::vector<std::string> WholeLines(const std::string& stream) {
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        size_t end = stream.find("\r\n", start);
        if (end == std::string::npos)
            return lines;
        lines.push_back(stream.substr(start, end - start));
        start = end + 2;
    }
}

void CheckReply(const std::string& stream, InputTaker& in, InputTaker cuts) {
    size_t size = 1 + in.Byte() * 9;
    SocketFeed feed(SOCK_STREAM, Pieces(stream, cuts));
    BufferedSocket* ring = Attach(feed, in);
    std::vector<char> reply(size);
    int code = SmtpReadReply(ring, reply.data(), size, 5);
    Detach(ring);
    // A NUL inside a line makes its pieces look shorter than they are.
    if (stream.find('\0') != std::string::npos)
        return;

    // A line is read in pieces of kLineSize - 1; each counts against the bound.
    std::string text;
    int expected = kSmtpExchangeFailed;
    size_t pieces = 0;
    bool ended = false;
    const std::vector<std::string> lines = WholeLines(stream);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        pieces += line.size() / (kLineSize - 1) + 1;
        if (pieces > kSmtpReplyLineLimit)
            break;
        text += (n == 0 ? "" : "\r\n") + line;
        expected = ModelCode(line);
        ended = expected == kSmtpExchangeFailed || line.size() <= 3 || line[3] != '-';
        if (ended)
            break;
    }
    if (!ended)
        expected = kSmtpExchangeFailed;
    FUZZ_CHECK(code == expected);
    // A failed reply keeps what arrived; a whole one is exactly its lines.
    if (ended && expected != kSmtpExchangeFailed)
        FUZZ_CHECK(text.compare(0, size - 1, reply.data()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker in(data, size < 8 ? size : 8);
    std::string stream(reinterpret_cast<const char*>(data), size);
    stream = stream.substr(size < 8 ? size : 8);
    InputTaker cuts(data, size);
    CheckLines(stream, in, cuts);
    CheckReply(stream, in, cuts);
    return 0;
}
