/*
 * Checks conversion between UTF-8 and UTF-16: every sample, including one that needs a surrogate
 * pair, must survive a round trip unchanged, and malformed input in either direction becomes
 * U+FFFD rather than an error.
 */
#include "platform/scheduler/widetext.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, RoundTripsEveryPlane) {
    const char* texts[] = {
        "",
        "/opt/korvane/agent.bat",
        "/home/jürgen/Programme/Übersicht",
        "/srv/日本語/任務",
        "/tmp/\xF0\x9F\x93\x85 calendar", // outside the basic plane: a surrogate pair
    };
    for (const char* text : texts)
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text).c_str()), text);
    // A four-byte sequence must give exactly two UTF-16 units, a high surrogate followed by a low
    // one.
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x93\x85"), std::u16string({0xD83D, 0xDCC5}));
}

TEST(WideText, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    // Each byte of an overlong form is replaced on its own, giving two replacements, while a
    // cut-off or out-of-range sequence gives one.
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},   // an overlong "/" is no "/"
        {"\xE2\x82", u"\uFFFD"},         // cut short at the end
        {"\xED\xA0\x80", u"\uFFFD"},     // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    // A high surrogate with no low one after it becomes the three-byte UTF-8 form of U+FFFD.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(Utf16ToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b");
    // A null pointer gives an empty string, not a crash.
    EXPECT_EQ(Utf16ToUtf8(nullptr), "");
}

} // namespace
