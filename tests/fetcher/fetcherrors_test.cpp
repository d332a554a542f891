// Each failure of the fetcher that can be brought about from outside, by a
// run of the real program: it ends with the failure's code and writes the
// failure's text, as the error table has them. Not here: a socket that
// cannot be made or set up, a send that fails, memory that runs out and FTP
// options refused; nothing outside the program brings those about.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/stat.h>

namespace {

using namespace FetchErrors;

// In the arguments "@PEER@" becomes the address of a scripted HTTP peer that
// gives answer, "@FTP@" that of a real FTP server, "@CLOSED@" a loopback
// address where nothing listens.
struct FailureRun {
    const char* name;
    std::vector<std::string> args;
    FetchError error;
    int value; // of the HTTP road's line
    std::string before = "";
    std::string answer = "";
    std::function<void(const TempDir&)> prepare = nullptr;
};

std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
    for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), by);
    return text;
}

std::string Address(int port) {
    return "127.0.0.1:" + std::to_string(port);
}

TEST(FetchErrors, EachFailureEndsWithItsCodeAndWritesItsText) {
    TempDir ftpRoot;
    FtpPeer ftp(ftpRoot.Path(), "bob", "S3cret");
    const std::string closed = Address(FreeLoopbackPort());
    const FailureRun http[] = {
        {"no URL", {""}, kUrlIsNothing, 0},
        {"URL too long", {"http://h/" + std::string(1016, 'a')}, kUrlTooLong, 0},
        {"empty proxy", {"http://127.0.0.1/a", "-pa", ""}, kNoProxy, 0},
        {"tab in the URL", {"http://127.0.0.1/a\tb"}, kControlCharacter, 0},
        {"no scheme before the colon", {"127.0.0.1:/a"}, kProtoParse, 0},
        {"scheme not fetched", {"https://127.0.0.1/a"}, kProtocolNotSupported, 0},
        {"no host", {"/a"}, kBadHost, 0},
        {"port zero", {"http://127.0.0.1:0/a"}, kBadPort, 0},
        {"credentials too long",
         {"http://127.0.0.1/a", "-a", "u", std::string(1024, 'p')},
         kCredentialsTooLong,
         0},
        {"host that cannot be resolved", {"http://no..such..host/a"}, kResolveHost, EAI_NONAME},
        {"nothing listening", {"http://@CLOSED@/doc.txt"}, kConnect, ECONNREFUSED},
        {"chunked body cut short",
         {"http://@PEER@/doc.txt"},
         kReceiving,
         0,
         "",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na\r\nhello"},
        {"folder in the way of the head file",
         {"http://@PEER@/doc.txt"},
         kWritingWorkFile,
         EISDIR,
         "",
         "HTTP/1.0 200 OK\r\n\r\nnew",
         [](const TempDir& dir) { mkdir(dir.File("fendle.hd").c_str(), 0755); }},
        {"local name in a missing folder",
         {"http://@PEER@/doc.txt", "-fn", "missing/doc.txt"},
         kStoringDocument,
         ENOENT,
         "",
         "HTTP/1.0 200 OK\r\n\r\nnew"},
        {"redirect without a location",
         {"http://@PEER@/doc.txt"},
         kHeaderSyntax,
         kHeaderSyntax.code,
         "",
         "HTTP/1.0 302 Found\r\n\r\n"},
        {"missing document",
         {"http://@PEER@/doc.txt"},
         kResponseNotHandled,
         kResponseNotHandled.code,
         "",
         "HTTP/1.0 404 Not Found\r\n\r\n"},
        {"status line without a number",
         {"http://@PEER@/doc.txt"},
         kResponseIncorrect,
         kResponseIncorrect.code,
         "",
         "HTTP/1.0 abc Fine\r\n\r\nbody"},
    };
    const FailureRun ftpRoad[] = {
        {"FTP through a proxy", {"ftp://@FTP@/a", "-pa", "127.0.0.1"}, kFtpProxy, 0},
        {"no FTP server", {"ftp://@CLOSED@/a"}, kFtpConnect, 0},
        {"FTP login refused", {"ftp://@FTP@/a", "-a", "bob", "wrong"}, kFtpLogin, 0},
        {"FTP file missing", {"ftp://@FTP@/gone.txt"}, kFtpGet, 0, "\nFTP Download of gone.txt : "},
    };
    auto check = [&](const FailureRun& c, const std::string& expected) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.prepare)
            c.prepare(dir);
        std::unique_ptr<ScriptedPeer> peer;
        if (!c.answer.empty())
            peer = std::make_unique<ScriptedPeer>(std::vector<ScriptedAnswer>{{{c.answer}}});
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(
                Replaced(Replaced(Replaced(arg, "@CLOSED@", closed), "@FTP@", Address(ftp.Port())),
                         "@PEER@",
                         peer ? Address(peer->Port()) : ""));
        FendleRun run = RunFendle(dir.Path(), args);
        EXPECT_EQ(run.status, c.error.code);
        EXPECT_EQ(run.out, expected);
    };
    for (const FailureRun& c : http)
        check(c, c.before + HttpErrorLine(c.error, c.value));
    for (const FailureRun& c : ftpRoad)
        check(c, c.before + c.error.text);
}

} // namespace
