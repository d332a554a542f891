/*
 * Table tests for the text helpers, covering GetField's 1-based field choice and return codes,
 * TrimSpaces, ToLowerInPlace, PathToFileUrl and LanguageName.
 */
#include "console/settings/textutil.h"

#include <gtest/gtest.h>
#include <string>

TEST(GetField, Cases) {
    struct Case {
        const char* text;
        int n;
        int result;
        const char* field;
    } cases[] = {
        {"a|b|c", 1, 0, "a"},
        {"a|b|c", 3, 0, "c"},
        {"a|b|c", 4, 1, ""},
        {"a||c", 2, 0, ""},
        {"a|b\n", 2, 0, "b\n"},
        {"", 1, 0, ""},
        {"", 7, 0, ""},
        {"a|b", 0, 0, ""},
        {"a|b", -2, 0, ""},
        {"|", 2, 0, ""},
        {"|", 3, 1, ""},
    };
    for (const Case& c : cases) {
        // Presetting the buffer shows that a result of 0 writes the field, even an empty one,
        // instead of leaving the buffer alone.
        char out[kTextBufferSize] = "unchanged";
        EXPECT_EQ(c.result, GetField(c.n, c.text, '|', out)) << c.text << " n=" << c.n;
        if (c.result == 0) {
            EXPECT_STREQ(c.field, out) << c.text << " n=" << c.n;
        }
    }
}

// With a capacity of 8 the field is cut to 7 characters plus the terminator, and the rest of the
// long field is still skipped, so field 3 is found correctly.
TEST(GetField, LongFieldIsCutAtCapacity) {
    std::string text = "1|" + std::string(3000, 'x') + "|3";
    char out[8];
    EXPECT_EQ(0, GetField(2, text.c_str(), '|', out, sizeof out));
    EXPECT_STREQ("xxxxxxx", out);
    EXPECT_EQ(0, GetField(3, text.c_str(), '|', out, sizeof out));
    EXPECT_STREQ("3", out);
}

TEST(TrimSpaces, OnlyBlanksCount) {
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {{"  x ", "x"}, {"   ", ""}, {"", ""}, {"\tx", "\tx"}, {" a b \n", "a b \n"}};
    for (const Case& c : cases) {
        char out[kTextBufferSize];
        TrimSpaces(c.text, out);
        EXPECT_STREQ(c.trimmed, out) << '"' << c.text << '"';
    }
}

// Only A to Z are lowered, digits and the two bytes above 0x7F stay as they are, and the function
// returns its own argument.
TEST(ToLowerInPlace, OnlyAsciiLetters) {
    char text[] = "LocalSys \xc3\x84Z9";
    EXPECT_EQ(text, ToLowerInPlace(text));
    EXPECT_STREQ("localsys \xc3\x84z9", text);
}

TEST(PathToFileUrl, Cases) {
    struct Case {
        const char* path;
        const char* url;
    } cases[] = {
        {"C:\\Program Files\\Korvane\\help\\about.htm",
         "file:///C:/Program Files/Korvane/help/about.htm"},
        {"/home/a/help/about.htm", "file:///home/a/help/about.htm"},
        {"help\\settings.htm", "file:///help/settings.htm"},
    };
    for (const Case& c : cases) {
        char out[kTextBufferSize];
        PathToFileUrl(c.path, out);
        EXPECT_STREQ(c.url, out);
    }
}

TEST(LanguageName, ExactCodesOnly) {
    struct Case {
        const char* code;
        int result;
        const char* name;
    } cases[] = {{"it", 0, "Italian"},
                 {"en", 0, "English"},
                 {"enus", 0, "English(US)"},
                 {"EN", -1, ""},
                 {"en ", -1, ""},
                 {"", -1, ""}};
    for (const Case& c : cases) {
        char out[kTextBufferSize] = "unchanged";
        EXPECT_EQ(c.result, LanguageName(c.code, out)) << c.code;
        EXPECT_STREQ(c.name, out) << c.code;
    }
}
