// URLs and settings refused before any request is sent: the error line, the
// exit code, and no work file touched.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <netdb.h>

namespace {

using namespace FetchErrors;

// Each refused request must end with its table code, write only its error line, and leave the
// folder exactly as it was before the run.
TEST(RequestChecks, ARefusedRequestWritesItsErrorLineAndEndsWithItsCode) {
    // "h" followed by these 64 characters makes a 65-character host name, which the table expects
    // to be refused as kBadHost, whether it is given in the URL or as the -pa value.
    const std::string host64(64, 'h');
    // A 1024-character password given after -a, which the table expects to be refused as
    // kCredentialsTooLong.
    const std::string longText(1024, 'p');
    // A free loopback port that nothing listens on, so the table expects the connect to fail with
    // ECONNREFUSED.
    const int closedPort = FreeLoopbackPort();
    // Each case holds the program's arguments, its expected exit status and its expected standard
    // output, compared as a whole.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out;
    } cases[] = {
        {{""}, kUrlIsNothing.code, HttpErrorLine(kUrlIsNothing, 0)},
        {{"http://h/" + std::string(1016, 'a')}, kUrlTooLong.code, HttpErrorLine(kUrlTooLong, 0)},
        // The FTP road reports with its own line.
        {{"ftp://h/" + std::string(1017, 'a')}, kFtpConnect.code, kFtpConnect.text},
        {{"127.0.0.1:/a"}, kProtoParse.code, HttpErrorLine(kProtoParse, 0)},
        {{"/a"}, kBadHost.code, HttpErrorLine(kBadHost, 0)},
        {{"http://h" + host64 + "/a"}, kBadHost.code, HttpErrorLine(kBadHost, 0)},
        {{"http://127.0.0.1/a", "-pa", "p" + host64}, kBadHost.code, HttpErrorLine(kBadHost, 0)},
        {{"http://127.0.0.1:65536/a"}, kBadPort.code, HttpErrorLine(kBadPort, 0)},
        {{"http://127.0.0.1:"}, kBadPort.code, HttpErrorLine(kBadPort, 0)},
        {{"http://127.0.0.1:abc/a"}, kBadPort.code, HttpErrorLine(kBadPort, 0)},
        {{"http://127.0.0.1:0/a"}, kBadPort.code, HttpErrorLine(kBadPort, 0)},
        // No other scheme is fetched as plain HTTP, and nothing is sent.
        {{"https://127.0.0.1/a"},
         kProtocolNotSupported.code,
         HttpErrorLine(kProtocolNotSupported, 0)},
        {{"gopher://127.0.0.1/a"},
         kProtocolNotSupported.code,
         HttpErrorLine(kProtocolNotSupported, 0)},
        {{"ftp://127.0.0.1/a", "-t", "http"},
         kProtocolNotSupported.code,
         HttpErrorLine(kProtocolNotSupported, 0)},
        {{"http://127.0.0.1/a\r\nX-Injected: 1"},
         kControlCharacter.code,
         HttpErrorLine(kControlCharacter, 0)},
        {{"http://127.0.0.1/a\tb"}, kControlCharacter.code, HttpErrorLine(kControlCharacter, 0)},
        {{"http://127.0.0.1/a", "-pa", ""}, kNoProxy.code, HttpErrorLine(kNoProxy, 0)},
        // Empty labels fail in the resolver itself: no name query leaves the machine.
        {{"http://no..such..host/a"}, kResolveHost.code, HttpErrorLine(kResolveHost, EAI_NONAME)},
        {{LocalUrl(closedPort, "/a")}, kConnect.code, HttpErrorLine(kConnect, ECONNREFUSED)},
        {{"http://127.0.0.1/a", "-a", "u", longText},
         kCredentialsTooLong.code,
         HttpErrorLine(kCredentialsTooLong, 0)},
    };
    // Every case runs in a fresh folder, so what one case leaves behind cannot affect the next.
    for (const auto& c : cases) {
        TempDir dir;
        // A body file from an earlier run is planted first, so the last two checks show that a
        // refused run neither removed, rewrote nor added a work file.
        WriteWholeFile(dir.File("fendle.bd"), "older body");
        FendleRun run = RunFendle(dir.Path(), c.args);
        // Only the first 40 characters are traced, because some of these URLs are over a thousand
        // characters long.
        SCOPED_TRACE(c.args[0].substr(0, 40));
        EXPECT_EQ(run.status, c.code);
        EXPECT_EQ(run.out, c.out);
        // Only the planted body file may remain: no header file and no stored document.
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"fendle.bd"});
        EXPECT_EQ(ReadWholeFile(dir.File("fendle.bd")), "older body");
    }
}

} // namespace
