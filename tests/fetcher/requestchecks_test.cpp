// URLs and settings refused before any request is sent: the error line, the
// exit code, and no work file touched.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestChecks, ARefusedRequestWritesItsErrorLineAndEndsWithItsCode) {
    const std::string host64(64, 'h');
    const std::string longText(1024, 'p');
    const int closedPort = FreeLoopbackPort();
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out;
    } cases[] = {
        {{""}, 202, "HTTP Connection Error: 202, 0, Error, url is nothing."},
        {{"http://h/" + std::string(1016, 'a')},
         203,
         "HTTP Connection Error: 203, 0, Error, url too long."},
        // The FTP road reports with its own line.
        {{"ftp://h/" + std::string(1017, 'a')}, 102, " Error connecting to FTP site\n\r"},
        {{"127.0.0.1:/a"}, 206, "HTTP Connection Error: 206, 0, Error, proto parse failed."},
        {{"/a"}, 207, "HTTP Connection Error: 207, 0, Error, bad host in URL."},
        {{"http://h" + host64 + "/a"},
         207,
         "HTTP Connection Error: 207, 0, Error, bad host in URL."},
        {{"http://127.0.0.1/a", "-pa", "p" + host64},
         207,
         "HTTP Connection Error: 207, 0, Error, bad host in URL."},
        {{"http://127.0.0.1:65536/a"},
         208,
         "HTTP Connection Error: 208, 0, Error, bad port in URL."},
        {{"http://127.0.0.1:"}, 208, "HTTP Connection Error: 208, 0, Error, bad port in URL."},
        {{"http://127.0.0.1:abc/a"}, 208, "HTTP Connection Error: 208, 0, Error, bad port in URL."},
        {{"http://127.0.0.1:0/a"}, 208, "HTTP Connection Error: 208, 0, Error, bad port in URL."},
        // No other scheme is fetched as plain HTTP, and nothing is sent.
        {{"https://127.0.0.1/a"},
         206,
         "HTTP Connection Error: 206, 0, Error, protocol not supported."},
        {{"gopher://127.0.0.1/a"},
         206,
         "HTTP Connection Error: 206, 0, Error, protocol not supported."},
        {{"ftp://127.0.0.1/a", "-t", "http"},
         206,
         "HTTP Connection Error: 206, 0, Error, protocol not supported."},
        {{"http://127.0.0.1/a\r\nX-Injected: 1"},
         206,
         "HTTP Connection Error: 206, 0, Error, control character in URL."},
        {{"http://127.0.0.1/a\tb"},
         206,
         "HTTP Connection Error: 206, 0, Error, control character in URL."},
        {{"http://127.0.0.1/a", "-pa", ""},
         205,
         "HTTP Connection Error: 205, 0, Error, proxy not specified."},
        // Empty labels fail in the resolver itself: no name query leaves the machine.
        {{"http://no..such..host/a"},
         207,
         "HTTP Connection Error: 207, -2, Error when resolve host."},
        {{LocalUrl(closedPort, "/a")}, 201, "HTTP Connection Error: 201, 111, Error when connect."},
        {{"http://127.0.0.1/a", "-a", "u", longText},
         201,
         "HTTP Connection Error: 201, 0, Error, credentials too long."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteWholeFile(dir.File("fendle.bd"), "older body");
        FendleRun run = RunFendle(dir.Path(), c.args);
        SCOPED_TRACE(c.args[0].substr(0, 40));
        EXPECT_EQ(run.status, c.code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"fendle.bd"});
        EXPECT_EQ(ReadWholeFile(dir.File("fendle.bd")), "older body");
    }
}

} // namespace
