/*
 * Checks that StrToInt takes only whole signed decimal text that fits a 32-bit int and raises
 * EConvertError for anything else, including blanks at either end, hex prefixes, a lone sign and
 * overflow. StrToIntDef returns its default where StrToInt would raise, and the Trim functions
 * strip blanks, tabs and line ends from the chosen end or both.
 */
#include "platform/vcl/sysutils.h"

#include <gtest/gtest.h>

TEST(StrToInt, WholeDecimalNumbers) {
    // The last case is written as -2147483647 - 1 because 2147483648 on its own is not an int
    // literal.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"0", 0},
                 {"25", 25},
                 {"-1", -1},
                 {"+7", 7},
                 {"65535", 65535},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, AnythingElseRaisesTheConversionError) {
    const char* bad[] = {"",
                         " 25",
                         "25 ",
                         "2 5",
                         "-",
                         "+",
                         "0x1F",
                         "$1F",
                         "12a",
                         "2147483648",
                         "-2147483649",
                         "99999999999999999999"};
    // The stream text quotes each input, so a failing empty or blank-edged case stays readable in
    // the test output.
    for (const char* text : bad)
        EXPECT_THROW(StrToInt(text), EConvertError) << '"' << text << '"';
    EXPECT_EQ(StrToIntDef("x", 25), 25);
}

TEST(Trim, RemovesBlanksAndControlCharacters) {
    // Tabs, carriage returns and line feeds go as blanks do, while the blank between a and b is
    // kept because only the ends are trimmed.
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
    EXPECT_EQ(Trim("   "), "");
}
