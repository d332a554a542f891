/*
 * Table tests for SplitUrl and ParsePort: how a URL splits into scheme, host, optional port and
 * path, which colon-and-slash forms are refused, and which port texts give a port rather than -1.
 */
#include "fetcher/urlparts.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitUrl, SplitsSchemeHostPortAndPath) {
    const struct {
        const char* url;
        const char* scheme;
        const char* host;
        bool hasPort;
        const char* port;
        const char* path;
    } cases[] = {
        {"http://h/a/b.txt", "http", "h", false, "", "a/b.txt"},
        {"http://h:8080/a", "http", "h", true, "8080", "a"},
        {"h", "", "h", false, "", ""},
        {"h/x", "", "h", false, "", "x"},
        {"h:81", "", "h", true, "81", ""},
        {"http://h:", "http", "h", true, "", ""},
        {"ftp://H.Example/Docs/Guide.PDF", "ftp", "H.Example", false, "", "Docs/Guide.PDF"},
        {"/x", "", "", false, "", "x"},
        {"http://h:1:2/x", "http", "h", true, "1", "x"},
    };
    for (const auto& c : cases) {
        UrlParts parts;
        ASSERT_TRUE(SplitUrl(c.url, parts)) << c.url;
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.hasPort, c.hasPort) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
    }
}

TEST(SplitUrl, RefusesAColonSlashWithoutASecondSlash) {
    for (const char* url : {"h:/x", "http:/h/x", "http://h:/x"}) {
        UrlParts parts;
        EXPECT_FALSE(SplitUrl(url, parts)) << url;
    }
}

// Only plain decimal digits from 1 to 65535 give a port. Zero, a sign, spaces, trailing letters,
// an empty text and digit strings too large for the range all give -1.
TEST(ParsePort, TakesDigitsAloneWithinTheTcpRange) {
    const struct {
        const char* text;
        int port;
    } cases[] = {
        {"80", 80},
        {"65535", 65535},
        {"65536", -1},
        {"", -1},
        {"-1", -1},
        {"8080x", -1},
        {"x", -1},
        {"abc", -1},
        {"+80", -1},
        {" 80", -1},
        {"99999999999", -1},
        {"0", -1},
        {"1", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePort(c.text), c.port) << c.text;
}

} // namespace
