// Each failure of the fetcher that can be brought about from outside, by a
// run of the real program: it ends with the failure's code and writes the
// failure's text, both as each row writes them out, so that an edit of the
// program's error table shows. Not here: a socket that cannot be made or set
// up, a send that fails, memory that runs out and FTP options refused;
// nothing outside the program brings those about.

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
    // The code and text the user sees, as written here: an edit of the
    // program's table shows.
    FetchError shown;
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
        {"no URL", {""}, kUrlIsNothing, {202, "Error, url is nothing."}, 0},
        {"URL too long",
         {"http://h/" + std::string(1016, 'a')},
         kUrlTooLong,
         {203, "Error, url too long."},
         0},
        {"empty proxy",
         {"http://127.0.0.1/a", "-pa", ""},
         kNoProxy,
         {205, "Error, proxy not specified."},
         0},
        {"tab in the URL",
         {"http://127.0.0.1/a\tb"},
         kControlCharacter,
         {206, "Error, control character in URL."},
         0},
        {"no scheme before the colon",
         {"127.0.0.1:/a"},
         kProtoParse,
         {206, "Error, proto parse failed."},
         0},
        {"scheme not fetched",
         {"https://127.0.0.1/a"},
         kProtocolNotSupported,
         {206, "Error, protocol not supported."},
         0},
        {"no host", {"/a"}, kBadHost, {207, "Error, bad host in URL."}, 0},
        {"port zero", {"http://127.0.0.1:0/a"}, kBadPort, {208, "Error, bad port in URL."}, 0},
        {"credentials too long",
         {"http://127.0.0.1/a", "-a", "u", std::string(1024, 'p')},
         kCredentialsTooLong,
         {201, "Error, credentials too long."},
         0},
        {"host that cannot be resolved",
         {"http://no..such..host/a"},
         kResolveHost,
         {207, "Error when resolve host."},
         EAI_NONAME},
        {"nothing listening",
         {"http://@CLOSED@/doc.txt"},
         kConnect,
         {201, "Error when connect."},
         ECONNREFUSED},
        {"chunked body cut short",
         {"http://@PEER@/doc.txt"},
         kReceiving,
         {201, "Error while receiving."},
         0,
         "",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na\r\nhello"},
        {"folder in the way of the head file",
         {"http://@PEER@/doc.txt"},
         kWritingWorkFile,
         {201, "Error when writing work file."},
         EISDIR,
         "",
         "HTTP/1.0 200 OK\r\n\r\nnew",
         [](const TempDir& dir) { mkdir(dir.File("fendle.hd").c_str(), 0755); }},
        {"local name in a missing folder",
         {"http://@PEER@/doc.txt", "-fn", "missing/doc.txt"},
         kStoringDocument,
         {201, "Error when storing document."},
         ENOENT,
         "",
         "HTTP/1.0 200 OK\r\n\r\nnew"},
        {"redirect without a location",
         {"http://@PEER@/doc.txt"},
         kHeaderSyntax,
         {209, "ERROR : HTTP Header syntax\n"},
         209,
         "",
         "HTTP/1.0 302 Found\r\n\r\n"},
        {"missing document",
         {"http://@PEER@/doc.txt"},
         kResponseNotHandled,
         {210, "ERROR : HTTP Response not handled\n"},
         210,
         "",
         "HTTP/1.0 404 Not Found\r\n\r\n"},
        {"status line without a number",
         {"http://@PEER@/doc.txt"},
         kResponseIncorrect,
         {211, "ERROR : HTTP Response incorrect\n"},
         211,
         "",
         "HTTP/1.0 abc Fine\r\n\r\nbody"},
    };
    const FailureRun ftpRoad[] = {
        {"FTP through a proxy",
         {"ftp://@FTP@/a", "-pa", "127.0.0.1"},
         kFtpProxy,
         {101, " FTP Proxy support not included in this version. Sorry !\n\r"},
         0},
        {"no FTP server",
         {"ftp://@CLOSED@/a"},
         kFtpConnect,
         {102, " Error connecting to FTP site\n\r"},
         0},
        {"FTP login refused",
         {"ftp://@FTP@/a", "-a", "bob", "wrong"},
         kFtpLogin,
         {104, " Error during FTP login\n\r"},
         0},
        {"FTP file missing",
         {"ftp://@FTP@/gone.txt"},
         kFtpGet,
         {105, "Error getting FTP file\n\t"},
         0,
         "\nFTP Download of gone.txt : "},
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
        EXPECT_EQ(run.status, c.shown.code);
        EXPECT_EQ(run.out, expected);
    };
    for (const FailureRun& c : http)
        check(c, c.before + HttpErrorLine(c.shown, c.value));
    for (const FailureRun& c : ftpRoad)
        check(c, c.before + c.shown.text);
}

} // namespace
