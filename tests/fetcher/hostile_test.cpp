// Hostile HTTP peers and URLs: each ends in its code within a bounded time,
// and the older file survives byte for byte unless a whole document came.
// The network time-out is shortened to 300 ms through KV_FENDLE_TIMEOUT_MS,
// so a silent peer is given 0.9 s instead of 270 s.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace FetchErrors;

const std::string kOlder = "older version 12";
const std::string kIncorrect = HttpErrorLine(kResponseIncorrect, kResponseIncorrect.code);
const std::string kUnsupported = HttpErrorLine(kProtocolNotSupported, 0);

// A body of n bytes, sent in pieces of 10000.
std::vector<std::string> Pieces(const std::string& head, size_t n) {
    std::vector<std::string> chunks{head};
    for (size_t sent = 0; sent < n; sent += 10000)
        chunks.push_back(std::string(n - sent < 10000 ? n - sent : 10000, 'b'));
    return chunks;
}

// A head or body trickled a byte at a time.
std::vector<std::string> Trickle(const std::string& start, size_t bytes) {
    std::vector<std::string> chunks{start};
    for (size_t i = 0; i < bytes; ++i)
        chunks.push_back("x");
    return chunks;
}

struct HostileCase {
    const char* name;
    ScriptedAnswer answer;
    std::string path; // requested from the peer
    int status;
    std::string out;    // the whole output, or its end after "..."
    std::string stored; // doc.txt afterwards
    double maxSeconds;
};

const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

std::vector<HostileCase> Cases() {
    return {
        {"reset in a body without length",
         {Pieces("HTTP/1.0 200 OK\r\n\r\n", 300000), 0.5, 0.001, true},
         "/doc.txt",
         kReceiving.code,
         "..." + HttpErrorLine(kReceiving, ECONNRESET),
         kOlder,
         10},
        {"reset in a body with length",
         {Pieces("HTTP/1.0 200 OK\r\nContent-Length: 900000\r\n\r\n", 300000), 0.5, 0.001, true},
         "/doc.txt",
         kReceiving.code,
         "..." + HttpErrorLine(kReceiving, ECONNRESET),
         kOlder,
         10},
        {"silent after the status line",
         {{"HTTP/1.0 200 OK\r\n"}, 20},
         "/doc.txt",
         kReceiving.code,
         "Socket error 11\nSocket error 11\nSocket error 11\n" + HttpErrorLine(kReceiving, EAGAIN),
         kOlder,
         6},
        {"head trickled a byte at a time",
         {Trickle("HTTP/1.0 200 OK\r\nX-Slow: ", 300), 0, 0.02},
         "/doc.txt",
         kReceiving.code,
         "Socket error 110\n" + HttpErrorLine(kReceiving, ETIMEDOUT),
         kOlder,
         6},
        {"body trickled a byte at a time",
         {Trickle("HTTP/1.0 200 OK\r\n\r\n", 300), 0, 0.02},
         "/doc.txt",
         kReceiving.code,
         "Socket error 110\n" + HttpErrorLine(kReceiving, ETIMEDOUT),
         kOlder,
         6},
        {"chunked body",
         {{kChunkedHead + "5\r\nhello\r\n", "6;ext=1\r\n worl", "d\r\n0\r\nX-Trailer: t\r\n\r\n"}},
         "/doc.txt",
         0,
         "",
         "hello world",
         10},
        // The connection stays open: the last chunk ends the transfer.
        {"chunked body kept alive",
         {{kChunkedHead + "2\r\nok\r\n0\r\n\r\n"}, 20},
         "/doc.txt",
         0,
         "",
         "ok",
         10},
        {"chunked body with a length too",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
           "5\r\nhello\r\n0\r\n\r\n"}},
         "/doc.txt",
         0,
         "",
         "hello",
         10},
        {"chunk size not hex",
         {{kChunkedHead + "zz\r\nhello\r\n0\r\n\r\n"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"chunk longer than its size",
         {{kChunkedHead + "2\r\nhello\r\n0\r\n\r\n"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"chunked body cut short",
         {{kChunkedHead + "a\r\nhello"}},
         "/doc.txt",
         kReceiving.code,
         HttpErrorLine(kReceiving, 0),
         kOlder,
         10},
        {"other transfer coding",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        // A NUL ends no header value: "chunked" and a NUL is no coding.
        {"transfer coding chunked and a NUL",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked" + std::string(1, '\0') +
           "\r\n\r\n5\r\nhello\r\n0\r\n\r\n"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"status beyond 32 bits",
         {{"HTTP/1.0 4294967496 OK\r\n\r\nbody"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"status that wraps to a redirect",
         {{"HTTP/1.0 4294967598 Found\r\nLocation: /x\r\n\r\n"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"status of four digits",
         {{"HTTP/1.0 2000 OK\r\n\r\nbody"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"status of two digits",
         {{"HTTP/1.0 20 OK\r\n\r\nbody"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"status with a sign",
         {{"HTTP/1.0 +200 OK\r\n\r\nbody"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"redirect to https",
         {{"HTTP/1.0 302 Found\r\nLocation: https://127.0.0.1:@PORT@/doc.txt\r\n\r\n"}},
         "/doc.txt",
         kProtocolNotSupported.code,
         "Redirected to: https://127.0.0.1:@PORT@/doc.txt" + kUnsupported,
         kOlder,
         10},
        {"redirect to gopher",
         {{"HTTP/1.0 301 Moved\r\nLocation: gopher://127.0.0.1:@PORT@/doc.txt\r\n\r\n"}},
         "/doc.txt",
         kProtocolNotSupported.code,
         "Redirected to: gopher://127.0.0.1:@PORT@/doc.txt" + kUnsupported,
         kOlder,
         10},
        {"redirect to ftp",
         {{"HTTP/1.0 302 Found\r\nLocation: ftp://127.0.0.1:@PORT@/doc.txt\r\n\r\n"}},
         "/doc.txt",
         kProtocolNotSupported.code,
         "Redirected to: ftp://127.0.0.1:@PORT@/doc.txt" + kUnsupported,
         kOlder,
         10},
        {"redirect with a control character",
         {{"HTTP/1.0 302 Found\r\nLocation: /a\x01"
           "b\r\n\r\n"}},
         "/doc.txt",
         kControlCharacter.code,
         "Redirected to: /a\x01"
         "b" +
             HttpErrorLine(kControlCharacter, 0),
         kOlder,
         10},
        // A body whose framing contradicts itself is no document.
        {"two different lengths",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 11\r\n\r\nhello world"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"a list of different lengths",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 5, 11\r\n\r\nhello world"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"length with letters after it",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n\r\nhello world!"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"length with a sign",
         {{"HTTP/1.0 200 OK\r\nContent-Length: +5\r\n\r\nhello"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"the same length twice",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\ncontent-length: 5, 5\r\n\r\nhello"}},
         "/doc.txt",
         0,
         "\nHTTP Download of doc.txt : #",
         "hello",
         10},
        // Optional white space is blanks and tabs; the connection stays open,
        // so only the length read ends the transfer.
        {"length after a tab, kept alive",
         {{"HTTP/1.0 200 OK\r\nContent-Length:\t5\r\n\r\nhello"}, 20},
         "/doc.txt",
         0,
         "\nHTTP Download of doc.txt : #",
         "hello",
         3},
        {"length with blanks and tabs after it, kept alive",
         {{"HTTP/1.0 200 OK\r\nContent-Length: \t5 \t\r\n\r\nhello"}, 20},
         "/doc.txt",
         0,
         "\nHTTP Download of doc.txt : #",
         "hello",
         3},
        // Leading zeros add nothing to a length (1*DIGIT); one beyond 64 bits
        // is no number.
        {"length with leading zeros",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 0000000000000000000005\r\n\r\nhello"}, 20},
         "/doc.txt",
         0,
         "\nHTTP Download of doc.txt : #",
         "hello",
         3},
        {"long length with leading zeros, cut short",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 00000400752841041379326\r\n\r\nx"}},
         "/doc.txt",
         kReceiving.code,
         HttpErrorLine(kReceiving, 0),
         kOlder,
         10},
        {"length beyond 64 bits",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\nhello"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"chunk size with leading zeros",
         {{kChunkedHead + "00000000000000005\r\nhello\r\n0000000000000000000\r\n\r\n"}},
         "/doc.txt",
         0,
         "",
         "hello",
         10},
        {"chunk size of sixteen digits",
         {{kChunkedHead + "1000000000000000\r\nhello\r\n0\r\n\r\n"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"transfer codings on two lines",
         {{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n"
           "5\r\nhello\r\n0\r\n\r\n"}},
         "/doc.txt",
         kResponseIncorrect.code,
         kIncorrect,
         kOlder,
         10},
        {"a good answer still stores",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nnew"}},
         "/doc.txt",
         0,
         "\nHTTP Download of doc.txt : #",
         "new",
         10},
    };
}

std::string WithPort(std::string text, int port) {
    for (size_t at; (at = text.find("@PORT@")) != std::string::npos;)
        text.replace(at, 6, std::to_string(port));
    return text;
}

class Hostile : public ::testing::Test {
  protected:
    void SetUp() override { setenv("KV_FENDLE_TIMEOUT_MS", "300", 1); }
    void TearDown() override { unsetenv("KV_FENDLE_TIMEOUT_MS"); }
};

TEST_F(Hostile, EachPeerEndsInItsCodeInTimeAndTheOlderFileSurvives) {
    for (const HostileCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({c.answer});
        TempDir dir;
        WriteWholeFile(dir.File("doc.txt"), kOlder);
        FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), c.path)}, 30);
        std::string out = WithPort(c.out, peer.Port());
        EXPECT_EQ(run.status, c.status);
        if (out.compare(0, 3, "...") == 0) {
            out.erase(0, 3);
            EXPECT_GE(run.out.size(), out.size());
            EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), out.size())), out);
        } else {
            EXPECT_EQ(run.out, out);
        }
        EXPECT_LT(run.seconds, c.maxSeconds);
        EXPECT_TRUE(ReadWholeFile(dir.File("doc.txt")) == c.stored)
            << "doc.txt is not what it should be";
        EXPECT_EQ(peer.Request(1), "") << "a second request was made";
        std::cout << "[ case ] " << c.name << ": " << run.status << " in " << run.seconds << " s\n";
    }
}

// A time-out is reported only when it ends the run: a transfer that pauses
// longer than one receive time-out between its pieces, but keeps moving,
// prints no "Socket error" line.
TEST_F(Hostile, ATransferThatKeepsMovingReportsNoTimeOut) {
    const size_t piece = 10240, pieces = 5;
    std::vector<std::string> chunks{
        "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(piece * pieces) + "\r\n\r\n"};
    for (size_t i = 0; i < pieces; ++i)
        chunks.push_back(std::string(piece, static_cast<char>('a' + i)));
    ScriptedPeer peer({{chunks, 0, 0.45}});
    TempDir dir;
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")}, 30);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("Socket error"), std::string::npos) << run.out;
    EXPECT_EQ(ReadWholeFile(dir.File("doc.txt")).size(), piece * pieces);
}

} // namespace
