// The error table, the report and the library's start and end.
#include "mailer/mailerror.h"
#include "mailer/netlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The buffer is prefilled with 'Z' so any byte the formatter did not write shows up in the
// returned text. The default size of 2048 is smaller than the 4096-byte buffer, which lets a test
// pass a cut limit while the buffer stays larger.
std::string Report(int code, size_t size = 2048) {
    char buffer[4096];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(FormatMailError(code, buffer, size), 0);
    return buffer;
}

TEST(MailError, ReportFormat) {
    EXPECT_EQ(
        Report(kMailNoRcpt),
        "Error code    = 310\nError message = \"Rcpt not specified\"\nError info    = \"\"\n");
    SetMailError(kMailUnknownSwitch, "-q");
    EXPECT_EQ(Report(kMailUnknownSwitch),
              "Error code    = 312\nError message = \"Unknown switch\"\nError info    = \"-q\"\n");
    // The info keeps its CR LF as given inside the quotes. Only a substring is checked here,
    // because the code and message lines are already covered by the cases above.
    SetMailError(kMailServerError, "250-first\r\n554 second");
    EXPECT_NE(Report(kMailServerError).find("Error info    = \"250-first\r\n554 second\"\n"),
              std::string::npos);
}

TEST(MailError, InfoKeptWithoutNewText) {
    SetMailError(kMailServerError, "554 go away");
    // A null text leaves the info stored by the previous call in place, so the report still quotes
    // "554 go away".
    SetMailError(kMailServerError, nullptr);
    EXPECT_EQ(GetMailError(), kMailServerError);
    EXPECT_NE(Report(kMailServerError).find("\"554 go away\""), std::string::npos);
}

TEST(MailError, LongReportIsCutToTheBuffer) {
    std::string info(2100, 'i');
    SetMailError(kMailServerError, info.c_str());
    std::string full = Report(kMailServerError, 4096);
    std::string cut = Report(kMailServerError, 2048);
    // With a size of 2048, one byte goes to the terminator, which leaves 2047 characters. The cut
    // report must be exactly the first 2047 characters of the full report made with 4096.
    EXPECT_EQ(cut.size(), 2047u);
    EXPECT_EQ(cut, full.substr(0, 2047));
}

TEST(MailError, UnknownCodes) {
    EXPECT_STREQ(MailErrorMessage(999), "????");
    EXPECT_STREQ(MailErrorMessage(kMailInvalidErrorCode), "Invalid error code");
    char buffer[16] = "untouched";
    // A code outside the table fails with kMailInvalidErrorCode, leaves the buffer as it was and
    // makes that code the last error.
    EXPECT_EQ(FormatMailError(999, buffer, sizeof buffer), kMailInvalidErrorCode);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(GetMailError(), kMailInvalidErrorCode);
    // A code outside the table still becomes the last error.
    EXPECT_EQ(SetMailError(42, "ignored"), 42);
    EXPECT_EQ(GetMailError(), 42);
}

TEST(MailError, InitAndCleanupAreCounted) {
    ASSERT_EQ(MailLibInit(), 0);
    ASSERT_EQ(MailLibInit(), 0);
    SetMailError(kMailServerError, "kept while in use");
    // Two inits need two cleanups: after the first cleanup the socket layer must still be started.
    MailLibCleanup();
    EXPECT_TRUE(NetStarted());
    MailLibCleanup();
    EXPECT_FALSE(NetStarted());
    // The last cleanup releases the info texts.
    EXPECT_NE(Report(kMailServerError).find("Error info    = \"\""), std::string::npos);
}

} // namespace
