// FTP retrievals from a real pyftpdlib server.

#include "support/fendlerun.h"
#include "support/fiforeader.h"
#include "support/peers.h"
#include "waituntil.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace FetchErrors;

using namespace std::chrono_literals;

// The size of the run's temporary file beside the target, or -1 while there
// is none.
long long TemporaryFileSize(const TempDir& folder) {
    for (const std::string& name : ListFolder(folder.Path())) {
        struct stat info;
        if (name.rfind(".fendle-", 0) == 0 && stat(folder.File(name).c_str(), &info) == 0)
            return info.st_size;
    }
    return -1;
}

class FtpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 20000; ++i)
            document += "line " + std::to_string(i) + "\r\n";
        WriteWholeFile(root.File("Notes.TXT"), document);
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
        WriteWholeFile(work.File("Notes.TXT"), "older version");
        std::vector<std::string> args{Url("/Notes.TXT")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        FendleRun run = RunFendle(work.Path(), args);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "\nFTP Download of Notes.TXT : ##########");
        EXPECT_EQ(ReadWholeFile(work.File("Notes.TXT")), document);
        EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"Notes.TXT"});
        commands += c.commands;
        EXPECT_EQ(server->Commands(), commands);
    }
}

TEST_F(FtpTest, AFailedRetrievalLeavesTheOlderFileAndDropsTheConnection) {
    WriteWholeFile(dir.File("gone.txt"), "older version");
    FendleRun run = RunFendle(dir.Path(), {Url("/gone.txt")});
    EXPECT_EQ(run.status, kFtpGet.code);
    EXPECT_EQ(run.out, "\nFTP Download of gone.txt : " + std::string(kFtpGet.text));
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"gone.txt"});
    EXPECT_EQ(ReadWholeFile(dir.File("gone.txt")), "older version");
    EXPECT_EQ(server->Commands().find("QUIT"), std::string::npos);
}

TEST_F(FtpTest, ATransferCutHalfwayLeavesTheOlderFileAndDropsTheConnection) {
    WriteWholeFile(root.File("notes.cut"), document);
    for (const char* mode : {"-pasv", "-v"}) { // "-v" is ignored: port mode
        TempDir work;
        WriteWholeFile(work.File("notes.cut"), "older version");
        FendleRun run = RunFendle(work.Path(), {Url("/notes.cut"), mode});
        EXPECT_EQ(run.status, kFtpGet.code) << mode;
        EXPECT_EQ(run.out, "\nFTP Download of notes.cut : " + std::string(kFtpGet.text));
        EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"notes.cut"});
        EXPECT_TRUE(ReadWholeFile(work.File("notes.cut")) == "older version")
            << "the cut transfer took the place of the older file";
    }
    EXPECT_EQ(server->Commands().find("QUIT"), std::string::npos);
}

TEST_F(FtpTest, ARefusedLoginEndsWith104) {
    FendleRun run = RunFendle(dir.Path(), {Url("/Notes.TXT"), "-a", "bob", "wrong"});
    EXPECT_EQ(run.status, kFtpLogin.code);
    EXPECT_EQ(run.out, kFtpLogin.text);
    EXPECT_EQ(server->Commands().find("QUIT"), std::string::npos);
}

TEST_F(FtpTest, AProxyAddressEndsWith101BeforeAnyConnection) {
    FendleRun run = RunFendle(dir.Path(), {Url("/Notes.TXT"), "-pa", "127.0.0.1"});
    EXPECT_EQ(run.status, kFtpProxy.code);
    EXPECT_EQ(run.out, kFtpProxy.text);
    EXPECT_EQ(server->Commands(), "");
}

TEST(Ftp, NoServerEndsWith102) {
    TempDir dir;
    FendleRun run =
        RunFendle(dir.Path(), {"ftp://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/a"});
    EXPECT_EQ(run.status, kFtpConnect.code);
    EXPECT_EQ(run.out, kFtpConnect.text);
}

// Nothing is connected for a URL that cannot name an FTP site, and a user
// and password in it are the login, never part of the host.
TEST_F(FtpTest, AnUnusableUrlEndsWith102BeforeAnyConnection) {
    const std::string port = std::to_string(server->Port());
    const std::string cases[] = {
        "ftp://127.0.0.1:abc/x",
        "ftp://127.0.0.1:/x",
        "ftp://127.0.0.1:-1/x",
        "ftp://127.0.0.1:0/x",
        "ftp://127.0.0.1:70000/x",
        "ftp://127.0.0.1:" + port + "x/Notes.TXT",
        "ftp://[::1]:" + port + "/Notes.TXT",
        "ftp://:" + port + "/Notes.TXT",
        "ftp://127.0.0.1:" + port + "/Notes.TXT\r\nDELE Notes.TXT",
        "ftp://bob:S3cret%0d%0aDELE%20Notes.TXT@127.0.0.1:" + port + "/Notes.TXT",
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        TempDir work;
        FendleRun run = RunFendle(work.Path(), {url}, 20);
        EXPECT_EQ(run.status, kFtpConnect.code);
        EXPECT_EQ(run.out, kFtpConnect.text);
        EXPECT_TRUE(ListFolder(work.Path()).empty());
    }
    EXPECT_EQ(server->Commands(), "");
}

TEST_F(FtpTest, TheUserAndPasswordOfTheUrlLogIn) {
    const std::string port = std::to_string(server->Port());
    FendleRun run = RunFendle(dir.Path(), {"ftp://bob:S3%63ret@127.0.0.1:" + port + "/Notes.TXT"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadWholeFile(dir.File("Notes.TXT")), document);
    EXPECT_EQ(server->Commands().substr(0, 9), "USER bob\n");
}

TEST_F(FtpTest, ATargetThatIsNoRegularFileIsWrittenThroughOrRefused) {
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
    FendleRun refused = RunFendle(dir.Path(), {Url("/Notes.TXT"), "-fn", "folder"});
    EXPECT_EQ(refused.status, kFtpGet.code);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"folder"});
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    FifoReader reader(dir.File("pipe"));
    FendleRun run = RunFendle(dir.Path(), {Url("/Notes.TXT"), "-fn", "pipe"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(reader.Finish() == document);
    struct stat info;
    ASSERT_EQ(lstat(dir.File("pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
}

// Every wait of the FTP road ends: the network time-out is shortened to
// 300 ms through KV_FENDLE_TIMEOUT_MS, where a silent server is otherwise
// given 90 s for each reply.
TEST(FtpHostile, EachWaitEndsInItsCodeAndLeavesOnlyTheOlderFile) {
    setenv("KV_FENDLE_TIMEOUT_MS", "300", 1);
    const std::string getFailed = "\nFTP Download of f.txt : " + std::string(kFtpGet.text);
    const struct {
        const char* mode;
        std::vector<std::string> extra;
        int status;
        std::string out;
    } cases[] = {
        {"full", {}, kFtpConnect.code, kFtpConnect.text},
        {"silent", {}, kFtpConnect.code, kFtpConnect.text},
        {"mute-user", {}, kFtpLogin.code, kFtpLogin.text},
        {"stall-data", {"-pasv"}, kFtpGet.code, getFailed},
        {"stall-data", {}, kFtpGet.code, getFailed},
        {"trickle", {"-pasv"}, kFtpGet.code, getFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScriptedFtpPeer peer(c.mode);
        TempDir work;
        WriteWholeFile(work.File("f.txt"), "older version");
        std::vector<std::string> args{"ftp://127.0.0.1:" + std::to_string(peer.Port()) + "/f.txt"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        FendleRun run = RunFendle(work.Path(), args, 20);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_LT(run.seconds, 6.0);
        EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"f.txt"});
        EXPECT_EQ(ReadWholeFile(work.File("f.txt")), "older version");
        std::cout << "[ case ] " << c.mode << ": " << run.status << " in " << run.seconds << " s\n";
    }
    unsetenv("KV_FENDLE_TIMEOUT_MS");
}

// A run stopped while it receives removes its temporary file.
TEST(FtpHostile, ARunEndedBySignalLeavesNoTemporaryFile) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ScriptedFtpPeer peer("stall-data");
        TempDir work;
        WriteWholeFile(work.File("f.txt"), "older version");
        FendleProcess run(work.Path(),
                          {"ftp://127.0.0.1:" + std::to_string(peer.Port()) + "/f.txt", "-pasv"});
        // The peer sends 1000 bytes and stalls: once they are in the
        // temporary file, the run is in its receive wait.
        ASSERT_TRUE(WaitUntil([&] { return TemporaryFileSize(work) == 1000; }, 10s))
            << "the temporary file did not receive the first bytes";
        run.Signal(signal);
        FendleRun ended = run.Wait(20);
        EXPECT_EQ(ended.signal, signal);
        EXPECT_EQ(ListFolder(work.Path()), std::vector<std::string>{"f.txt"});
        EXPECT_EQ(ReadWholeFile(work.File("f.txt")), "older version");
    }
}

} // namespace
