/*
 * Checks Base64EncodeString against fixed text and encoding pairs, through a helper that frees
 * each returned buffer.
 */
#include "fetcher/base64.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The returned buffer is freed with delete[] by the unique_ptr, after the returned string has
// copied it.
std::string Encode(const std::string& text) {
    std::unique_ptr<char[]> encoded(Base64EncodeString(text.c_str()));
    return encoded.get();
}

// RFC 4648 section 10 vectors, plus bytes above 127 that must be unsigned.
TEST(Base64EncodeString, EncodesTheRfcVectorsAndHighBytes) {
    // Bytes above 127 must be read as unsigned: ff fe fd splits into the six-bit groups 63, 63,
    // 59, 61, which gives "//79".
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"user:", "dXNlcjo="},
        {"\xff\xfe\xfd", "//79"},
        {"\xe9t\xe9:p", "6XTpOnA="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encode(c.text), c.encoded) << c.text;
}

} // namespace
