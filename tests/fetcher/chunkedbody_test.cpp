/*
 * Feeds chunked transfer bodies to ChunkedBody, whole and in small pieces, and checks the decoded
 * data and the Done and Broken flags. Take appends each piece's data to one string. Done and
 * Broken are read only after the last piece, so the result must not depend on where the body was
 * split.
 */
#include "fetcher/chunkedbody.h"

#include <gtest/gtest.h>

namespace {

// The data Take appended, and the two flags read once every piece was taken.
struct Decoded {
    std::string data;
    bool done;
    bool broken;
};

// The body fed in pieces of size bytes (0: whole).
Decoded Decode(const std::string& body, size_t size) {
    ChunkedBody chunked;
    Decoded decoded;
    // A size of 0 steps by the whole body, so a single Take gets it all. min trims the last piece:
    // a body of 10 bytes in pieces of 3 goes in as 3, 3, 3 and 1. An empty body makes no Take
    // call.
    for (size_t at = 0; at < body.size(); at += size == 0 ? body.size() : size)
        chunked.Take(body.data() + at,
                     std::min(size == 0 ? body.size() : size, body.size() - at),
                     decoded.data);
    decoded.done = chunked.Done();
    decoded.broken = chunked.Broken();
    return decoded;
}

// Broken cases still keep the data taken before the fault: "chunk longer than its size" yields
// "he" and then breaks. A piece size of 1 splits every size line and every CRLF across calls.
TEST(ChunkedBody, KeepsTheDataOfTheChunksHoweverTheBytesArrive) {
    const struct {
        const char* name;
        std::string body;
        std::string data;
        bool done;
        bool broken;
    } cases[] = {
        {"two chunks", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world", true, false},
        {"hex in any case",
         "A\r\n0123456789\r\na\r\nabcdefghij\r\n0\r\n\r\n",
         "0123456789abcdefghij",
         true,
         false},
        {"extensions and blanks", "5 ;a=b;c\r\nhello\r\n0;last\r\n\r\n", "hello", true, false},
        {"trailer fields", "2\r\nok\r\n0\r\nX-A: 1\r\nX-B: 2\r\n\r\n", "ok", true, false},
        {"bare line feeds", "2\nok\n0\n\n", "ok", true, false},
        {"framing bytes inside data", "4\r\n\r\n0\r\r\n0\r\n\r\n", "\r\n0\r", true, false},
        {"bytes after the end are ignored", "0\r\n\r\ngarbage", "", true, false},
        {"cut in a chunk", "a\r\nhello", "hello", false, false},
        {"cut before the trailer ends", "2\r\nok\r\n0\r\n", "ok", false, false},
        {"no size", "\r\nhello\r\n0\r\n\r\n", "", false, true},
        {"size not hex", "zz\r\nhello\r\n", "", false, true},
        {"size with a sign", "+5\r\nhello\r\n0\r\n\r\n", "", false, true},
        {"size and garbage", "5 x\r\nhello\r\n0\r\n\r\n", "", false, true},
        {"chunk longer than its size", "2\r\nhello\r\n0\r\n\r\n", "he", false, true},
        {"size of sixteen digits", "1000000000000000\r\nx", "", false, true},
        {"size line without end", std::string(5000, '1'), "", false, true},
    };
    for (const auto& c : cases) {
        // Piece size 0 feeds the whole body at once.
        for (size_t size : {0, 1, 2, 3, 7}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(size));
            Decoded decoded = Decode(c.body, size);
            EXPECT_EQ(decoded.data, c.data);
            EXPECT_EQ(decoded.done, c.done);
            EXPECT_EQ(decoded.broken, c.broken);
        }
    }
}

} // namespace
