// A download through a real tinyproxy from a real nginx.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <gtest/gtest.h>

namespace {

TEST(Proxy, DownloadsThroughTinyproxy) {
    TempDir root;
    std::string document(300000, 'd');
    WriteWholeFile(root.File("Doc.TXT"), document);
    NginxPeer server(root.Path());
    TinyproxyPeer proxy;
    const std::string port = std::to_string(proxy.Port());
    const std::vector<std::vector<std::string>> cases = {
        {LocalUrl(server.Port(), "/Doc.TXT"), "-pa", "127.0.0.1", "-pp", port},
        {"127.0.0.1:" + std::to_string(server.Port()) + "/Doc.TXT",
         "-pa",
         "127.0.0.1",
         "-pp",
         port},
    };
    for (const auto& args : cases) {
        TempDir dir;
        FendleRun run = RunFendle(dir.Path(), args, 20);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "\nHTTP Download of Doc.TXT : #########");
        EXPECT_EQ(ReadWholeFile(dir.File("Doc.TXT")), document);
    }
}

} // namespace
