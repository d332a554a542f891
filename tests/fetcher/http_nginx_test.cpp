// Downloads from a real nginx: storing, replacing, compression, errors,
// Basic authentication and redirects, with what the server was asked.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sys/stat.h>

namespace {

using namespace FetchErrors;

std::string RandomBytes(size_t size) {
    std::mt19937 generator(42);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

class NginxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mkdir(root.File("docs").c_str(), 0755);
        mkdir(root.File("zipped").c_str(), 0755);
        mkdir(root.File("secret").c_str(), 0755);
        WriteWholeFile(root.File("docs/Guide.PDF"), guide);
        WriteWholeFile(root.File("small.txt"), "small document\r\n");
        std::string page;
        for (int i = 0; i < 2000; ++i)
            page += "the same line again and again\n";
        WriteWholeFile(root.File("zipped/page.txt"), page);
        WriteWholeFile(root.File("secret/doc.txt"), "for the eyes of few\n");
        server.reset(new NginxPeer(root.Path(), "bob:{PLAIN}S3cret\nnopass:{PLAIN}\n"));
    }
    std::string Url(const std::string& path) const { return LocalUrl(server->Port(), path); }
    // The server's log line of its last request: "request|host|user|status".
    std::string LastRequest() const {
        std::string log = ReadWholeFile(server->Folder() + "/access.log");
        if (!log.empty() && log.back() == '\n')
            log.pop_back();
        return log.substr(log.rfind('\n') + 1); // the whole log when it has one line
    }

    TempDir root;
    TempDir work;
    const std::string guide = RandomBytes(1024 * 1024);
    std::unique_ptr<NginxPeer> server;
};

TEST_F(NginxTest, StoresTheDocumentUnderItsNameReplacingAnOlderFile) {
    const struct {
        std::vector<std::string> args;
        std::string localName;
        std::string marks;
    } cases[] = {
        // The path keeps its case: the server has no "docs/guide.pdf".
        {{Url("/docs/Guide.PDF")}, "Guide.PDF", "#########"},
        {{Url("/docs/Guide.PDF"), "-fn", "Copy.PDF", "-v"}, "Copy.PDF", "#########"},
        {{Url("/small.txt")}, "small.txt", "#"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteWholeFile(dir.File(c.localName), "older version");
        FendleRun run = RunFendle(dir.Path(), c.args);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "\nHTTP Download of " + c.localName + " : " + c.marks);
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{c.localName});
        std::string expected = c.localName == "small.txt" ? "small document\r\n" : guide;
        EXPECT_EQ(ReadWholeFile(dir.File(c.localName)), expected);
    }
}

TEST_F(NginxTest, AServerThatCompressesForThoseWhoAskStillGivesThePlainDocument) {
    FendleRun run = RunFendle(work.Path(), {Url("/zipped/page.txt")});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadWholeFile(work.File("page.txt")), ReadWholeFile(root.File("zipped/page.txt")));
}

TEST_F(NginxTest, AMissingDocumentEndsWith210AndKeepsTheOlderFile) {
    WriteWholeFile(work.File("absent.txt"), "older version");
    FendleRun run = RunFendle(work.Path(), {Url("/absent.txt")});
    EXPECT_EQ(run.status, kResponseNotHandled.code);
    // The error page announces its length, so it gets its progress mark too.
    EXPECT_EQ(run.out,
              "\nHTTP Download of absent.txt : #" +
                  HttpErrorLine(kResponseNotHandled, kResponseNotHandled.code));
    EXPECT_EQ(ReadWholeFile(work.File("absent.txt")), "older version");
    EXPECT_NE(ReadWholeFile(work.File("fendle.bd")).find("404 Not Found"), std::string::npos);
    EXPECT_FALSE(FileExists(work.File("fendle.hd")));
}

TEST_F(NginxTest, BasicAuthenticationOpensTheDocumentOnlyWithTheRightCredentials) {
    const struct {
        std::vector<std::string> extra;
        int status;
    } cases[] = {
        {{"-a", "bob", "S3cret"}, 0},
        {{"-a", "nopass", ""}, 0},
        {{"-a", "bob", "s3cret"}, kResponseNotHandled.code},
        {{}, kResponseNotHandled.code},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args{Url("/secret/doc.txt")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        FendleRun run = RunFendle(dir.Path(), args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.extra) << run.out;
        EXPECT_EQ(FileExists(dir.File("doc.txt")), c.status == 0);
    }
}

TEST_F(NginxTest, FollowsAbsoluteAndServerRelativeRedirects) {
    const struct {
        const char* path;
        std::string target;
    } cases[] = {
        {"/moved", Url("/docs/Guide.PDF")},
        {"/found", "/docs/Guide.PDF"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        FendleRun run = RunFendle(dir.Path(), {Url(c.path)});
        std::string name = c.path + 1;
        EXPECT_EQ(run.status, 0) << run.out;
        // The heading comes once per run, with the mark of the redirect's own body.
        EXPECT_EQ(run.out,
                  "\nHTTP Download of " + name + " : #Redirected to: " + c.target + "#########");
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{name});
        EXPECT_EQ(ReadWholeFile(dir.File(name)), guide);
    }
}

// The password follows a redirect to the server of the URL given, never to
// another host name, though it names the same server.
TEST_F(NginxTest, CredentialsFollowARedirectOnlyToTheServerOfTheUrlGiven) {
    const std::string port = std::to_string(server->Port());
    const struct {
        const char* path;
        int status;
        std::string asked; // the server's log line of the redirect's request
    } cases[] = {
        {"/to-secret", 0, "GET /secret/doc.txt HTTP/1.0|127.0.0.1:" + port + "|bob|200"},
        {"/to-secret-by-name", 210, "GET /secret/doc.txt HTTP/1.0|localhost:" + port + "|-|401"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TempDir dir;
        FendleRun run = RunFendle(dir.Path(), {Url(c.path), "-a", "bob", "S3cret", "-fn", "d.txt"});
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_EQ(LastRequest(), c.asked);
        EXPECT_EQ(FileExists(dir.File("d.txt")), c.status == 0);
    }
}

} // namespace
