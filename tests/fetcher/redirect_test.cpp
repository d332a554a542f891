// Redirects from a scripted peer: the targets, their limit and the failures.

#include "support/fendlerun.h"
#include "support/peers.h"

#include <gtest/gtest.h>

namespace {

using namespace FetchErrors;

const std::string kDocument = "HTTP/1.0 200 OK\r\n\r\nthe document";

std::string Filled(std::string text, const std::string& mark, int port) {
    for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), std::to_string(port));
    return text;
}

TEST(Redirects, FollowsTheLocationOfA301Or302) {
    const struct {
        const char* name;
        std::string answer;
        std::string written;   // after "Redirected to: "
        std::string requested; // the request line of the second connection
    } cases[] = {
        // A target on the same server keeps the port of the answered request.
        {"server-relative",
         "HTTP/1.0 302 Found\r\nLocation: /next/Doc.txt\r\n\r\n",
         "/next/Doc.txt",
         "GET /next/Doc.txt HTTP/1.0"},
        {"absolute",
         "HTTP/1.0 301 Moved\r\nLocation: http://127.0.0.1:@PORT@/b\r\n\r\n",
         "http://127.0.0.1:@PORT@/b",
         "GET /b HTTP/1.0"},
        {"blanks and tabs around the target",
         "HTTP/1.0 302 Found\r\nLocation:\t /next/Doc.txt \t\r\n\r\n",
         "/next/Doc.txt",
         "GET /next/Doc.txt HTTP/1.0"},
        // A reference that names the server itself (scheme-relative).
        {"by its authority",
         "HTTP/1.0 302 Found\r\nLocation: //127.0.0.1:@PORT@/b\r\n\r\n",
         "//127.0.0.1:@PORT@/b",
         "GET /b HTTP/1.0"},
        {"lower-case name",
         "HTTP/1.1 302 Found\r\nlocation:http://127.0.0.1:@PORT@/c\r\n\r\n",
         "http://127.0.0.1:@PORT@/c",
         "GET /c HTTP/1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer({{{c.answer}}, {{kDocument}}});
        TempDir dir;
        FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")});
        std::string written = Filled(c.written, "@PORT@", peer.Port());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "Redirected to: " + written);
        EXPECT_EQ(ReadWholeFile(dir.File("doc.txt")), "the document");
        EXPECT_EQ(peer.Request(1).substr(0, c.requested.size()), c.requested);
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"doc.txt"});
    }
}

// A scheme-relative target names another server: the document comes from
// there, and the first server is not asked again.
TEST(Redirects, AReferenceToAnotherServerIsFetchedFromThatServer) {
    ScriptedPeer other({{{"HTTP/1.0 200 OK\r\n\r\nthe other document"}}});
    const std::string target = "//127.0.0.1:" + std::to_string(other.Port()) + "/x";
    ScriptedPeer first({{{"HTTP/1.0 302 Found\r\nLocation: " + target + "\r\n\r\n"}},
                        {{"HTTP/1.0 200 OK\r\n\r\nthe first server's document"}}});
    TempDir dir;
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(first.Port(), "/doc.txt")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Redirected to: " + target);
    EXPECT_EQ(ReadWholeFile(dir.File("doc.txt")), "the other document");
    EXPECT_EQ(first.Request(1), "");
    EXPECT_EQ(other.Request(0).substr(0, 16), "GET /x HTTP/1.0\r");
}

// The user's password goes only to the host and port of the URL given; a
// redirect elsewhere is followed without it, and only the server it names
// is asked, for the host and port it names.
TEST(Redirects, CredentialsGoOnlyToTheServerOfTheUrlGiven) {
    const std::string kAuthorization = "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n";
    // @PORT@ is the redirecting peer's own port, @OTHER@ the other peer's.
    const struct {
        const char* name;
        std::string target;
        bool toOther;     // the second request goes to the other peer
        std::string host; // its Host header
        bool sent;        // with the credentials
    } cases[] = {
        {"same server", "/next", false, "127.0.0.1:@PORT@", true},
        {"same server named in full",
         "http://127.0.0.1:@PORT@/next",
         false,
         "127.0.0.1:@PORT@",
         true},
        {"another host name, same port",
         "http://localhost:@PORT@/next",
         false,
         "localhost:@PORT@",
         false},
        {"same host, another port",
         "http://127.0.0.1:@OTHER@/next",
         true,
         "127.0.0.1:@OTHER@",
         false},
        {"another host by authority", "//localhost:@OTHER@/next", true, "localhost:@OTHER@", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer other({{{kDocument}}});
        ScriptedPeer first({{{"HTTP/1.0 302 Found\r\nLocation: " +
                              Filled(c.target, "@OTHER@", other.Port()) + "\r\n\r\n"}},
                            {{kDocument}}});
        TempDir dir;
        FendleRun run =
            RunFendle(dir.Path(), {LocalUrl(first.Port(), "/doc.txt"), "-a", "user", "secret"});
        EXPECT_EQ(run.status, 0) << run.out;
        std::string followed = c.toOther ? other.Request(0) : first.Request(1);
        EXPECT_EQ(c.toOther ? first.Request(1) : other.Request(0), "")
            << "the wrong server was asked";
        EXPECT_EQ(followed.substr(0, 18), "GET /next HTTP/1.0");
        std::string host =
            "\r\nHost: " + Filled(Filled(c.host, "@PORT@", first.Port()), "@OTHER@", other.Port()) +
            "\r\n";
        EXPECT_NE(followed.find(host), std::string::npos) << followed;
        EXPECT_NE(first.Request(0).find(kAuthorization), std::string::npos);
        EXPECT_EQ(followed.find(kAuthorization) != std::string::npos, c.sent) << followed;
    }
}

TEST(Redirects, AnAnswerThatIsNotFollowedEndsInItsCode) {
    const std::string notHandled = HttpErrorLine(kResponseNotHandled, kResponseNotHandled.code);
    const std::string badHost = HttpErrorLine(kBadHost, 0);
    const struct {
        std::string answer;
        int status;
        std::string out;
    } cases[] = {
        {"HTTP/1.0 302 Found\r\nX-Location: /x\r\n\r\n",
         kHeaderSyntax.code,
         HttpErrorLine(kHeaderSyntax, kHeaderSyntax.code)},
        {"HTTP/1.0 303 See Other\r\nLocation: /x\r\n\r\n", kResponseNotHandled.code, notHandled},
        {"HTTP/1.0 307 Temporary Redirect\r\nLocation: /x\r\n\r\n",
         kResponseNotHandled.code,
         notHandled},
        // A reference with an empty authority names no host; a second colon
        // is no part of the field's syntax but of its value.
        {"HTTP/1.0 302 Found\r\nLocation: ///doc.txt\r\n\r\n",
         kBadHost.code,
         "Redirected to: ///doc.txt" + badHost},
        {"HTTP/1.0 302 Found\r\nLocation:: /x\r\n\r\n",
         kBadHost.code,
         "Redirected to: : /x" + badHost},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer({{{c.answer}}, {{kDocument}}});
        TempDir dir;
        FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")});
        EXPECT_EQ(run.status, c.status) << c.answer;
        EXPECT_EQ(run.out, c.out);
        EXPECT_FALSE(FileExists(dir.File("doc.txt")));
        EXPECT_FALSE(FileExists(dir.File("fendle.hd")));
    }
}

TEST(Redirects, AChainLongerThanTenEndsWith210) {
    ScriptedPeer peer({{{"HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n"}}});
    TempDir dir;
    FendleRun run = RunFendle(dir.Path(), {LocalUrl(peer.Port(), "/doc.txt")});
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += "Redirected to: /loop";
    expected += HttpErrorLine(kResponseNotHandled, kResponseNotHandled.code);
    EXPECT_EQ(run.status, kResponseNotHandled.code);
    EXPECT_EQ(run.out, expected);
    EXPECT_FALSE(peer.Request(10).empty());
    EXPECT_TRUE(peer.Request(11).empty());
}

} // namespace
