// Base64, MD5, HMAC-MD5 against the RFC vectors, and MD5 against OpenSSL.
#include "mailer/base64.h"
#include "mailer/hmacmd5.h"
#include "mailer/md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

// Returns the hex text, read from the buffer up to its first NUL.
std::string Md5Hex(const std::string& data) {
    char hex[kMd5HexSize];
    Md5BufferHex(data.data(), data.size(), hex);
    return hex;
}

// The 512-byte buffer holds every encoding made here; the largest input is 256 bytes, which
// encodes to 344 characters. A nonzero result is recorded, but the buffer is still returned.
std::string Encode(const std::string& data) {
    char out[512];
    EXPECT_EQ(Base64Encode(data.data(), data.size(), out, sizeof out, nullptr), 0);
    return out;
}

TEST(Md5, Rfc1321Suite) {
    const struct {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The input is streamed after a mismatch, so the failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(Md5Hex(c.input), c.digest) << '"' << c.input << '"';
}

// Only the digest bytes come from OpenSSL: EVP_Digest computes them in one call, and DigestToHex,
// the same converter the code under test uses, turns them into text.
std::string OpensslMd5Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    char hex[kMd5HexSize];
    DigestToHex(digest, hex);
    return hex;
}

// Every length around the block and padding edges, fed whole and in uneven
// pieces, must agree with OpenSSL: this is where buffer top-up faults show.
TEST(Md5, AgreesWithOpensslOnRandomInputsAndSplits) {
    // The fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(1321);
    // The piece sizes sit around the 64-byte MD5 block: one byte, an odd size, one less than a
    // block, a whole block, one more, and the same around two blocks.
    const size_t pieces[] = {1, 7, 63, 64, 65, 100, 127, 128, 129, 1000};
    // Every length from 0 to 199 is tried, which covers the block and padding edges near 56 and 64
    // and again near 120 and 128. After that the length steps by 37 (200, 237, and so on up to
    // 681) and stops before 700.
    for (size_t length = 0; length < 700; length += (length < 200 ? 1 : 37)) {
        std::string data(length, '\0');
        for (char& c : data)
            c = static_cast<char>(random());
        std::string want = OpensslMd5Hex(data);
        // ASSERT stops at the first failing length, so one fault does not flood the log with every
        // later length.
        ASSERT_EQ(Md5Hex(data), want) << "length " << length;
        for (size_t piece : pieces) {
            Md5Context context;
            Md5Init(&context);
            // The last piece is whatever is left. For example, length 150 in pieces of 64 is fed
            // as 64, 64 and 22 bytes.
            for (size_t at = 0; at < length; at += piece)
                Md5Update(data.data() + at, std::min(piece, length - at), &context);
            unsigned char digest[kMd5DigestSize];
            Md5Finish(&context, digest);
            char hex[kMd5HexSize];
            DigestToHex(digest, hex);
            ASSERT_EQ(hex, want) << "length " << length << " pieces of " << piece;
        }
    }
}

TEST(Md5, StreamAndFileRange) {
    std::string data(10000, '\0');
    // Each byte comes from its index, with i / 256 shifting the pattern on each pass of 256, so a
    // wrong read offset changes the digest.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 256);
    FILE* file = std::tmpfile();
    std::fwrite(data.data(), 1, data.size(), file);
    // fwrite leaves the position at the end, and the stream is hashed from where it stands, so it
    // must be rewound first.
    std::rewind(file);
    unsigned char digest[kMd5DigestSize];
    EXPECT_EQ(Md5Stream(file, digest), 0);
    char hex[kMd5HexSize];
    DigestToHex(digest, hex);
    EXPECT_EQ(hex, OpensslMd5Hex(data));

    // The range from 1234 for 5000 bytes ends at 6234, inside the 10000 bytes.
    Md5FileRangeHex(file, 1234, 5000, hex);
    EXPECT_EQ(hex, OpensslMd5Hex(data.substr(1234, 5000)));
    // A range past the end stops at the end of the file.
    Md5FileRangeHex(file, 9000, 5000, hex);
    // 9000 + 5000 is past the 10000-byte end, so only the last 1000 bytes are hashed.
    EXPECT_EQ(hex, OpensslMd5Hex(data.substr(9000)));
    std::fclose(file);
}

TEST(Md5, StreamReportsReadError) {
    FILE* file = std::fopen("/dev/null", "w"); // reading a write-only stream fails
    unsigned char digest[kMd5DigestSize];
    // A read failure is reported as 1.
    EXPECT_EQ(Md5Stream(file, digest), 1);
    std::fclose(file);
}

TEST(HmacMd5, Rfc2104And2202Cases) {
    const struct {
        std::string key, message;
        const char* digest;
    } cases[] = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
         "\x17\x18\x19",
         std::string(50, '\xcd'),
         "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        // Keys longer than a block are hashed first.
        {std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const auto& c : cases) {
        char hex[kMd5HexSize];
        // The key and message are passed as C strings, so each must be free of zero bytes; none of
        // these cases holds one.
        EXPECT_EQ(HmacMd5Hex(c.key.c_str(), c.message.c_str(), hex), 0);
        EXPECT_STREQ(hex, c.digest) << c.message;
    }
}

TEST(HmacMd5, Rfc2195CramExample) {
    char hex[kMd5HexSize];
    // The digest of the challenge under the shared secret is checked first, then the response
    // built from it.
    HmacMd5Hex("tanstaaftanstaaf", "<1896.697170952@postoffice.reston.mci.net>", hex);
    EXPECT_STREQ(hex, "b913a602c7eda7a495b4e6e7334d3890");
    // The response is the user name, a blank and the 32 hex digits: 36 bytes, which encode to 48
    // characters with no padding.
    std::string response = Encode(std::string("tim ") + hex);
    EXPECT_EQ(response, "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
}

TEST(Base64, Rfc4648Vectors) {
    const struct {
        const char *plain, *encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.plain), c.encoded);
        // An empty text is not decoded here, because decoding nothing returns -1, as DecodeEdges
        // shows.
        if (*c.encoded == '\0')
            continue;
        unsigned char out[64];
        size_t length = 0;
        ASSERT_EQ(Base64Decode(c.encoded, std::strlen(c.encoded), out, &length), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), c.plain);
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    // 256 bytes is one byte more than a multiple of 3, so the encoding ends in a group with two
    // pad characters.
    std::string encoded = Encode(all);
    EXPECT_EQ(encoded.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // 300 bytes is room for the 256 decoded bytes.
    unsigned char out[300];
    size_t length = 0;
    ASSERT_EQ(Base64Decode(encoded.c_str(), encoded.size(), out, &length), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), all);
}

TEST(Base64, EncodeOutputSizeRules) {
    char out[8];
    // The buffer is filled with '#' so that any byte written beyond the reported length shows.
    std::memset(out, '#', sizeof out);
    size_t length = 0;
    // Exactly the encoded length: the text, and no NUL after it.
    EXPECT_EQ(Base64Encode("abc", 3, out, 4, &length), 0);
    EXPECT_EQ(length, 4u);
    // The fifth byte is still '#': when the room equals the encoded length, no terminator is
    // added.
    EXPECT_EQ(std::string(out, 5), "YWJj#");
    // Too small: -2, nothing written, the length still reported.
    std::memset(out, '#', sizeof out);
    length = 0;
    // 4 bytes make two groups, so 8 characters; with room for only 7 the call fails.
    EXPECT_EQ(Base64Encode("abcd", 4, out, 7, &length), -2);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(std::string(out, 8), "########");
}

TEST(Base64, DecodeEdges) {
    const struct {
        const char* text;
        int result;
        const char* plain;
    } cases[] = {
        {"Zm9vYg", 0, "foo"},   // a partial last group is ignored
        {"+ Zm9v", 0, "foo"},   // a leading "+ " is skipped
        {"Zg==Zm8=", 0, "ffo"}, // decoding goes on after padding
        {"", -1, ""},
        {"Zm*v", -1, ""},
        {"Zm9\x80", -1, ""},
        {"Z===", -1, ""},
    };
    for (const auto& c : cases) {
        unsigned char out[32];
        size_t length = 0;
        // The texts are at most 8 characters long, so at most 6 decoded bytes, and 32 bytes of
        // room is ample.
        int result = Base64Decode(c.text, std::strlen(c.text), out, &length);
        EXPECT_EQ(result, c.result) << c.text;
        // The output is compared only on success; after a failure its contents are not checked.
        if (result == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), c.plain) << c.text;
        }
    }
}

} // namespace
