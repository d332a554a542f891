/*
 * Checks how command lines are split into arguments and how single values are quoted so that
 * splitting gives them back. SplitCommandLine follows the C runtime's rules for blanks, quotes and
 * backslashes, with the program name taking quotes literally and ignoring escapes. QuoteArgument
 * always quotes, while CommandLineArgument quotes only values with blanks, quotes or no characters
 * at all. Each value is checked by quoting it, placing it between a program and a following
 * argument, and splitting the line again. JoinProgramAndArguments places one blank between the
 * program and the argument text and splits back into the program whole.
 */
#include "platform/win/cmdline.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

struct SplitCase {
    const char* line;
    Args expected;
};

// The runtime's hard cases: backslashes count only before a quote, a doubled
// quote inside quotes is a literal quote, and the program name knows no escapes.
const SplitCase kSplitCases[] = {
    {"", {}},
    {"   ", {}},
    {"prog", {"prog"}},
    {"prog a  b\tc  ", {"prog", "a", "b", "c"}},
    {"prog \"a b\" c", {"prog", "a b", "c"}},
    {"prog a\\\\b c\\", {"prog", "a\\\\b", "c\\"}},
    {"prog a\\\"b", {"prog", "a\"b"}},
    {"prog \"a\\\\\"", {"prog", "a\\"}},
    {"prog \"a\\\\\\\"b\"", {"prog", "a\\\"b"}},
    {"prog \"\" x", {"prog", "", "x"}},
    {"prog \"a\"\"b\"", {"prog", "a\"b"}},
    {"prog a\"b c\"d", {"prog", "ab cd"}},
    {"prog \"open end", {"prog", "open end"}},
    {"\"/dir with blank/\\\" x", {"/dir with blank/\\", "x"}},
    {"pro\"g x\" y", {"pro\"g", "x y"}},
    {"prog -qh \"userid=u&password=p\"", {"prog", "-qh", "userid=u&password=p"}},
};

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
    for (const SplitCase& c : kSplitCases)
        EXPECT_EQ(SplitCommandLine(c.line), c.expected) << "line: [" << c.line << "]";
}

// Values that must come back unchanged as exactly one argument.
const char* const kValues[] = {
    "plain",
    "two words",
    "say \"hi\"",
    "C:\\dir\\",
    "back\\\\slashes\\",
    "a\\\"b",
    "\"",
    "\\",
    "tab\there",
    "trailing \\",
    "\\\\server\\share",
    "mixed \\\" \\\\\" end\\\\",
    "",
};

// Both quoting functions must round-trip every value, including the empty one, blanks, tabs, lone
// quotes and trailing backslashes that would otherwise escape the closing quote.
TEST(CommandLine, QuotedValuesComeBackUnchanged) {
    for (const char* value : kValues) {
        for (const std::string& piece : {QuoteArgument(value), CommandLineArgument(value)}) {
            Args args = SplitCommandLine("prog " + piece + " next");
            EXPECT_EQ(args, (Args{"prog", value, "next"})) << "value: [" << value << "]";
        }
    }
}

// Characters such as & | < > and % are left alone because only blanks, quotes or emptiness cause
// quoting; an empty value becomes two quotes so it still counts as an argument.
TEST(CommandLine, ArgumentsWithoutBlanksOrQuotesStayAsTheyAre) {
    for (const char* value : {"plain", "C:\\dir\\", "a&b|c<d>", "%TEMP%"})
        EXPECT_EQ(CommandLineArgument(value), value);
    EXPECT_EQ(CommandLineArgument("a b"), "\"a b\"");
    EXPECT_EQ(CommandLineArgument(""), "\"\"");
    EXPECT_EQ(QuoteArgument(""), "\"\"");
}

TEST(CommandLine, JoinsProgramAndArgumentsWithOneBlank) {
    // The argument text is not trimmed, so its own leading blank plus the joining blank gives two,
    // and an empty argument text leaves a trailing blank.
    EXPECT_EQ(JoinProgramAndArguments("korvane", " -qh x"), "korvane  -qh x");
    EXPECT_EQ(JoinProgramAndArguments("corvix.exe", ""), "corvix.exe ");
    std::string joined = JoinProgramAndArguments("/opt/my prog/cmd", "/c tmp.bat");
    // The program path with a blank is quoted by the join, so splitting returns it as one
    // argument.
    EXPECT_EQ(SplitCommandLine(joined), (Args{"/opt/my prog/cmd", "/c", "tmp.bat"}));
}

} // namespace
