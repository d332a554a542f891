/*
 * Table tests for the console's number parsers. CheckSmtpPort sorts a port field into one of four
 * verdicts. SmtpPortOrDefault turns the field into a number and falls back to 25. WholeDecimal
 * accepts only an optional minus sign followed by digits. LeadingNumber16 reads the number at the
 * start of a text and cuts it to 16 bits.
 */
#include "console/ui/numbertext.h"

#include <gtest/gtest.h>

namespace {

// Blanks around the digits are allowed, and a blank-only field counts as Missing. 65536, 0 and
// negatives are OutOfRange, but a value too long to parse, such as eleven nines, is NotANumber.
TEST(SmtpPortCheck, Verdicts) {
    struct {
        const char* text;
        SmtpPortVerdict verdict;
    } cases[] = {
        {"65535", SmtpPortVerdict::Valid},
        {"   25", SmtpPortVerdict::Valid},
        {"8080 ", SmtpPortVerdict::Valid},
        {"1", SmtpPortVerdict::Valid},
        {"65536", SmtpPortVerdict::OutOfRange},
        {"0", SmtpPortVerdict::OutOfRange},
        {"-5", SmtpPortVerdict::OutOfRange},
        {"1 2", SmtpPortVerdict::NotANumber},
        {"2a", SmtpPortVerdict::NotANumber},
        {"-", SmtpPortVerdict::NotANumber},
        {"99999999999", SmtpPortVerdict::NotANumber},
        {"     ", SmtpPortVerdict::Missing},
        {"", SmtpPortVerdict::Missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckSmtpPort(c.text), c.verdict) << '"' << c.text << '"';
}

TEST(SmtpPortCheck, DialogPortFallsBackTo25) {
    EXPECT_EQ(SmtpPortOrDefault("     "), 25);
    EXPECT_EQ(SmtpPortOrDefault("1 2"), 25);
    EXPECT_EQ(SmtpPortOrDefault(" 2525"), 2525);
    // No range check for the dialog: the page's own check guards the range.
    EXPECT_EQ(SmtpPortOrDefault("0"), 0);
}

// Stricter than the port check: any blank, a lone plus sign or a decimal point makes the whole
// text fail.
TEST(WholeDecimal, AcceptsOnlySignAndDigits) {
    // v starts at 7, so the first check shows the value was really written.
    int v = 7;
    EXPECT_TRUE(WholeDecimal("8080", v));
    EXPECT_EQ(v, 8080);
    EXPECT_TRUE(WholeDecimal("-12", v));
    EXPECT_EQ(v, -12);
    for (const char* bad : {"", "+", "80a", " 80", "80 ", "1.5"})
        EXPECT_FALSE(WholeDecimal(bad, v)) << bad;
}

// The value wraps modulo 65536: "-1" gives 65535 and "65537" gives 1. Leading blanks and a plus
// sign are skipped, parsing stops at the first non-digit, and text with no digits gives 0.
TEST(MonthDay, LeadingNumberWrapsAt16Bits) {
    struct {
        const char* text;
        uint16_t day;
    } cases[] = {
        {"15abc", 15}, {"", 0}, {"abc", 0}, {"-1", 65535}, {"  7", 7}, {"+3x", 3}, {"65537", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber16(c.text), c.day) << c.text;
}

} // namespace
