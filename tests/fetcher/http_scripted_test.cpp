// The request on the wire and the answers no ordinary server gives, from a
// scripted peer.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <gtest/gtest.h>

namespace {

using namespace FetchErrors;

const char kAccept[] =
    "Accept: image/gif, image/x-bitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
    "application/vnd.ms-excel, application/msword, application/x-comet, */*\r\n";

std::string Request(const std::string& target, const std::string& host, const std::string& auth) {
    return "GET " + target + " HTTP/1.0\r\n" + kAccept +
           "Accept-Language: en-us\r\n"
           "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt)\r\n"
           "Host: " +
           host + "\r\n" + auth + "Cache-Control: no-cache\r\n\r\n";
}

TEST(ScriptedHttp, SendsTheRequestByteForByte) {
    ScriptedPeer peer({{{"HTTP/1.0 200 OK\r\n\r\nok"}}});
    const std::string port = std::to_string(peer.Port());
    const struct {
        std::vector<std::string> args;
        std::string request;
    } cases[] = {
        {{"http://127.0.0.1:" + port + "/Docs/A.TXT"},
         Request("/Docs/A.TXT", "127.0.0.1:" + port, "")},
        {{"127.0.0.1:" + port}, Request("/", "127.0.0.1:" + port, "")},
        {{"http://127.0.0.1:" + port + "/a", "-a", "Bob", ""},
         Request("/a", "127.0.0.1:" + port, "Authorization: Basic Qm9iOg==\r\n")},
        {{"http://127.0.0.1:" + port + "/a", "-a", "bob", "Pa:ss word"},
         Request("/a", "127.0.0.1:" + port, "Authorization: Basic Ym9iOlBhOnNzIHdvcmQ=\r\n")},
        // Through a proxy the request line names the whole URL, and the Host
        // header the URL's host and a port other than 80; the peer answers as
        // the proxy.
        {{"http://docs.example:8080/Docs/A.TXT", "-pa", "127.0.0.1", "-pp", port},
         Request("http://docs.example:8080/Docs/A.TXT", "docs.example:8080", "")},
        {{"http://docs.example:80/a", "-pa", "127.0.0.1", "-pp", port},
         Request("http://docs.example:80/a", "docs.example", "")},
        {{"docs.example/a", "-pa", "127.0.0.1", "-pp", port},
         Request("http://docs.example/a", "docs.example", "")},
    };
    int connection = 0;
    for (const auto& c : cases) {
        TempDir dir;
        FendleRun run = RunFendle(dir.Path(), c.args);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(peer.Request(connection++), c.request) << c.args[0];
    }
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> chunks;
    double hold;
    int status;
    std::string out;
    std::string stored; // the document under its name afterwards
    bool headFileStays;
};

const std::string kOlder = "older version";
const std::string kMark = "\nHTTP Download of doc.txt : #";
const std::string kIncorrect = HttpErrorLine(kResponseIncorrect, kResponseIncorrect.code);
const std::string kShort = HttpErrorLine(kReceiving, 0);

const AnswerCase kAnswers[] = {
    {"no reason text",
     {"HTTP/1.0 200\r\n\r\nbody"},
     0,
     kResponseIncorrect.code,
     kIncorrect,
     kOlder,
     false},
    {"no answer at all", {}, 0, kResponseIncorrect.code, kIncorrect, kOlder, false},
    {"status no number",
     {"HTTP/1.0 abc Fine\r\n\r\nbody"},
     0,
     kResponseIncorrect.code,
     kIncorrect,
     kOlder,
     false},
    {"status zero",
     {"HTTP/1.0 0 Zero\r\n\r\nbody"},
     0,
     kResponseIncorrect.code,
     kIncorrect,
     kOlder,
     false},
    {"head never ends",
     {"HTTP/1.0 200 OK\r\nX-A: b\r\n"},
     0,
     kResponseIncorrect.code,
     kIncorrect,
     kOlder,
     true},
    {"head over 64 KiB",
     {"HTTP/1.0 200 OK\r\nX-Filler: " + std::string(70000, 'f') + "\r\n\r\nbody"},
     0,
     kResponseIncorrect.code,
     kIncorrect,
     kOlder,
     true},
    {"head in pieces",
     {"HTTP/1.0 200 OK\r\nConte", "nt-Length: 10\r\n\r", "\n0123", "456789"},
     0,
     0,
     "\nHTTP Download of doc.txt : ##",
     "0123456789",
     false},
    {"no length, several pieces",
     {"HTTP/1.0 200 OK\r\n\r\nfirst ", "second ", "third"},
     0,
     0,
     "",
     "first second third",
     false},
    // The connection stays open: the announced length ends the transfer.
    {"kept alive",
     {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\nhello"},
     30,
     0,
     kMark,
     "hello",
     false},
    {"more than announced",
     {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"},
     0,
     0,
     kMark,
     "abc",
     false},
    // The end of the stream is one more receive, with one more mark.
    {"less than announced",
     {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
     0,
     kReceiving.code,
     kMark + "#" + kShort,
     kOlder,
     true},
    {"length beyond 32 bits",
     {"HTTP/1.0 200 OK\r\nContent-Length: 4294967396\r\n\r\n" + std::string(100, 'x')},
     0,
     kReceiving.code,
     kShort,
     kOlder,
     true},
    {"header names in any case",
     {"HTTP/1.0 200 OK\r\ncontent-LENGTH: 4\r\n\r\ndata"},
     0,
     0,
     kMark,
     "data",
     false},
    {"a name inside a value is no header",
     {"HTTP/1.0 200 OK\r\nX-Note: Content-Length: 2\r\n\r\nabcdef"},
     0,
     0,
     "",
     "abcdef",
     false},
};

TEST(ScriptedHttp, EachAnswerEndsInItsCodeOutputAndFiles) {
    for (const AnswerCase& c : kAnswers) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({{c.chunks, c.hold}});
        TempDir dir;
        WriteWholeFile(dir.File("doc.txt"), kOlder);
        FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")}, 10);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(ReadWholeFile(dir.File("doc.txt")), c.stored);
        EXPECT_EQ(FileExists(dir.File("fendle.hd")), c.headFileStays);
    }
}

TEST(ScriptedHttp, TheHeadFileHoldsExactlyTheHeadAndTheBodyFileTheRest) {
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n";
    const std::string body = "\r\n\r\nbody that ends early";
    // A body cut short leaves both work files as they were received.
    ScriptedPeer peer(
        {{{head.substr(0, 20), head.substr(20) + body.substr(0, 3), body.substr(3)}}});
    TempDir dir;
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")});
    EXPECT_EQ(run.status, kReceiving.code);
    EXPECT_EQ(ReadWholeFile(dir.File("fendle.hd")), head);
    EXPECT_EQ(ReadWholeFile(dir.File("fendle.bd")), body);
}

} // namespace
