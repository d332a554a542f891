// FTP retrievals from a real pyftpdlib server.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class FtpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 20000; ++i)
            document += "line " + std::to_string(i) + "\r\n";
        WriteFile(root.File("Notes.TXT"), document);
        server.reset(new FtpPeer(root.Path(), "bob", "S3cret"));
    }
    std::string Url(const std::string& path) const {
        return "ftp://127.0.0.1:" + std::to_string(server->Port()) + path;
    }

    TempDir root;
    TempDir dir;
    std::string document;
    std::unique_ptr<FtpPeer> server;
};

TEST_F(FtpTest, RetrievesTheFileInPortAndPassiveMode) {
    const struct {
        std::vector<std::string> extra;
        const char* commands;
    } cases[] = {
        {{}, "USER anonymous\nPASS\nTYPE\nPORT\nRETR /Notes.TXT\nQUIT\n"},
        {{"-pasv", "-a", "bob", "S3cret"}, "USER bob\nPASS\nTYPE\nPASV\nRETR /Notes.TXT\nQUIT\n"},
    };
    std::string commands;
    for (const auto& c : cases) {
        TempDir work;
        WriteFile(work.File("Notes.TXT"), "older version");
        std::vector<std::string> args{Url("/Notes.TXT")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        FendleRun run = RunFendle(work.Path(), args);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "\nFTP Download of Notes.TXT : ##########");
        EXPECT_EQ(ReadFile(work.File("Notes.TXT")), document);
        EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"Notes.TXT"});
        commands += c.commands;
        EXPECT_EQ(server->Commands(), commands);
    }
}

TEST_F(FtpTest, AFailedRetrievalLeavesTheOlderFileAndDropsTheConnection) {
    WriteFile(dir.File("gone.txt"), "older version");
    FendleRun run = RunFendle(dir.Path(), {Url("/gone.txt")});
    EXPECT_EQ(run.status, 105);
    EXPECT_EQ(run.out, "\nFTP Download of gone.txt : Error getting FTP file\n\t");
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"gone.txt"});
    EXPECT_EQ(ReadFile(dir.File("gone.txt")), "older version");
    EXPECT_EQ(server->Commands().find("QUIT"), std::string::npos);
}

TEST_F(FtpTest, ATransferCutHalfwayLeavesTheOlderFileAndDropsTheConnection) {
    WriteFile(root.File("notes.cut"), document);
    for (const char* mode : {"-pasv", "-v"}) { // "-v" is ignored: port mode
        TempDir work;
        WriteFile(work.File("notes.cut"), "older version");
        FendleRun run = RunFendle(work.Path(), {Url("/notes.cut"), mode});
        EXPECT_EQ(run.status, 105) << mode;
        EXPECT_EQ(run.out, "\nFTP Download of notes.cut : Error getting FTP file\n\t");
        EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"notes.cut"});
        EXPECT_TRUE(ReadFile(work.File("notes.cut")) == "older version")
            << "the cut transfer took the place of the older file";
    }
    EXPECT_EQ(server->Commands().find("QUIT"), std::string::npos);
}

TEST_F(FtpTest, ARefusedLoginEndsWith104) {
    FendleRun run = RunFendle(dir.Path(), {Url("/Notes.TXT"), "-a", "bob", "wrong"});
    EXPECT_EQ(run.status, 104);
    EXPECT_EQ(run.out, " Error during FTP login\n\r");
    EXPECT_EQ(server->Commands().find("QUIT"), std::string::npos);
}

TEST_F(FtpTest, AProxyAddressEndsWith101BeforeAnyConnection) {
    FendleRun run = RunFendle(dir.Path(), {Url("/Notes.TXT"), "-pa", "127.0.0.1"});
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, " FTP Proxy support not included in this version. Sorry !\n\r");
    EXPECT_EQ(server->Commands(), "");
}

TEST(Ftp, NoServerEndsWith102) {
    TempDir dir;
    FendleRun run = RunFendle(dir.Path(), {"ftp://127.0.0.1:" + std::to_string(FreePort()) + "/a"});
    EXPECT_EQ(run.status, 102);
    EXPECT_EQ(run.out, " Error connecting to FTP site\n\r");
}

} // namespace
