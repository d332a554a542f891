#include "fetcher/fetchoptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A command line whose words the parser may change in place.
struct CommandLine {
    explicit CommandLine(std::vector<std::string> args) : words(std::move(args)) {
        words.insert(words.begin(), "fendle");
        for (std::string& word : words)
            argv.push_back(&word[0]);
        options.host = host;
        options.path = path;
        options.credentials = credentials;
    }
    int Parse() { return ParseArguments(static_cast<int>(argv.size()), argv.data(), options); }
    static std::string Text(const char* text) { return text != nullptr ? text : "(none)"; }

    std::vector<std::string> words;
    std::vector<char*> argv;
    char host[kOptionBufferSize] = "";
    char path[kOptionBufferSize] = "";
    char credentials[kOptionBufferSize] = "";
    FetchOptions options;
};

TEST(ParseArguments, ReturnsTheCodeOfAnUnusableCommandLine) {
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"-fn"}, 1},
        {{"-x", "http://h/"}, 1},
        {{"http://h/a", "-fn"}, 3},
        {{"http://h/a", "-t", "gopher"}, 3},
        {{"http://h/a", "-t"}, 3},
        {{"http://h/a", "-pa"}, 3},
        {{"http://h/a", "-a"}, 3},
        {{"http://h/a", "-a", "user"}, 4},
        {{"http://h/a", "-v", "-fn", "x", "-a", "u"}, 7},
        {{"http://h/a", "-pp", "3128"}, 2},
        {{"http://h/a", "-pa", "p", "-pp", "70000"}, 5},
        {{"http://h/a", "-pa", "p", "-pp", "-3"}, 5},
        {{"http://h/a", "-fn", std::string(1024, 'n')}, 3},
    };
    for (const auto& c : cases) {
        CommandLine line(c.args);
        EXPECT_EQ(line.Parse(), c.code) << ::testing::PrintToString(c.args);
    }
}

TEST(ParseArguments, FillsTheOptions) {
    const struct {
        std::vector<std::string> args;
        int protocol;
        const char* host;
        const char* path;
        const char* localName;
        const char* proxy;
        int proxyPort;
        const char* user;
        const char* password;
        bool passive;
    } cases[] = {
        // The URL keeps its case: the path is requested and stored as typed.
        {{"http://H/Docs/Guide.PDF"},
         1,
         "H",
         "/Docs/Guide.PDF",
         "Guide.PDF",
         nullptr,
         0,
         nullptr,
         nullptr,
         false},
        {{"HTTP://h/a"}, 1, "h", "/a", "a", nullptr, 0, nullptr, nullptr, false},
        {{"FTP://h/d/f.txt"}, 2, "h", "/d/f.txt", "f.txt", nullptr, 0, nullptr, nullptr, false},
        {{"http://h/dir/"}, 1, "h", "/dir/", "", nullptr, 0, nullptr, nullptr, false},
        {{"bare"}, 1, "bare", "", "bare", nullptr, 0, nullptr, nullptr, false},
        // A port stays with the host, for the FTP library to connect to.
        {{"ftp://h:2121/f.txt"},
         2,
         "h:2121",
         "/f.txt",
         "f.txt",
         nullptr,
         0,
         nullptr,
         nullptr,
         false},
        {{"ftp://h:2121"}, 2, "h:2121", "", "h:2121", nullptr, 0, nullptr, nullptr, false},
        // Option words match in any case; the values keep theirs.
        {{"http://h/a", "-FN", "Reports/Q1.bin"},
         1,
         "h",
         "/a",
         "Reports/Q1.bin",
         nullptr,
         0,
         nullptr,
         nullptr,
         false},
        {{"ftp://h/a", "-fn", "-pasv"}, 2, "h", "/a", "-pasv", nullptr, 0, nullptr, nullptr, true},
        {{"http://h/a", "-t", "FTP"}, 2, "h", "/a", "a", nullptr, 0, nullptr, nullptr, false},
        {{"ftp://h/a", "-t", "http"}, 1, "h", "/a", "a", nullptr, 0, nullptr, nullptr, false},
        {{"http://h/a", "-pa", "Proxy.Lan"},
         1,
         "h",
         "/a",
         "a",
         "Proxy.Lan",
         8080,
         nullptr,
         nullptr,
         false},
        {{"http://h/a", "-pa", "p", "-pp", "0"},
         1,
         "h",
         "/a",
         "a",
         "p",
         8080,
         nullptr,
         nullptr,
         false},
        {{"http://h/a", "-pa", "p", "-pp"}, 1, "h", "/a", "a", "p", 8080, nullptr, nullptr, false},
        {{"http://h/a", "-pp", "3128x", "-pa", "p"},
         1,
         "h",
         "/a",
         "a",
         "p",
         3128,
         nullptr,
         nullptr,
         false},
        // The user and password keep their case; -v and stray words change nothing.
        {{"http://h/a", "-v", "-a", "Bob", "S3cret", "stray"},
         1,
         "h",
         "/a",
         "a",
         nullptr,
         0,
         "Bob",
         "S3cret",
         false},
        {{"http://h/a", "-a", "bob", ""}, 1, "h", "/a", "a", nullptr, 0, "bob", "", false},
        // The user and password of an FTP URL are the login, never part of
        // the host; "-a" comes first.
        {{"ftp://Bob:S3%40cret@h:2121/f"},
         2,
         "h:2121",
         "/f",
         "f",
         nullptr,
         0,
         "Bob",
         "S3@cret",
         false},
        {{"ftp://bob@h/f"}, 2, "h", "/f", "f", nullptr, 0, "bob", "", false},
        {{"ftp://bob:pw@h/f", "-a", "eve", "x"}, 2, "h", "/f", "f", nullptr, 0, "eve", "x", false},
        {{"http://bob:pw@h/f"}, 1, "h", "/f", "f", nullptr, 0, nullptr, nullptr, false},
        {{"h/d/f", "-t", "ftp"}, 2, "h", "/d/f", "f", nullptr, 0, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        CommandLine line(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ASSERT_EQ(line.Parse(), 0);
        const FetchOptions& o = line.options;
        EXPECT_EQ(o.protocol, c.protocol);
        EXPECT_STREQ(o.host, c.host);
        EXPECT_STREQ(o.path, c.path);
        EXPECT_STREQ(o.localName, c.localName);
        EXPECT_EQ(CommandLine::Text(o.proxyAddress), CommandLine::Text(c.proxy));
        EXPECT_EQ(o.proxyPort, c.proxyPort);
        EXPECT_EQ(CommandLine::Text(o.user), CommandLine::Text(c.user));
        EXPECT_EQ(CommandLine::Text(o.password), CommandLine::Text(c.password));
        EXPECT_EQ(o.passive, c.passive);
    }
}

} // namespace
