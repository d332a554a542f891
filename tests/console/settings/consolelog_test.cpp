/*
 * Checks the log writer. Each LogMessage call appends one CRLF-ended line to the main file and,
 * when one is named, to a second file. The line is a 24-character time, " | " and a body of code,
 * kind and message text. Bodies parses a file back into those bodies. The tests cover exact
 * layout, appending against truncating, an unopenable file, a write interrupted on a full pipe,
 * the kind ranges, the time format and the catalogue's order.
 */
#include "console/settings/kvloghandler.h"
#include "console/settings/logline.h"
#include "console/settings/messagecatalogue.h"

#include "interruption.h"
#include "tempdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// Every line of a log file: "time | body" with a 24-character time and CRLF.
std::vector<std::string> Bodies(const std::string& contents) {
    // The day of the month is space-padded, so its first character is a space or 1 to 3. Group 4
    // is the body after " | ". The whole separator part is optional, because a line with empty
    // text holds the time alone.
    static const std::regex kLine(
        R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\d \d\d:\d\d:\d\d \d{4}( \| (.*))?)");
    std::vector<std::string> bodies;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find("\r\n", start);
        EXPECT_NE(std::string::npos, end) << "unterminated line";
        if (end == std::string::npos)
            break;
        std::string line = contents.substr(start, end - start);
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, kLine)) << line;
        bodies.push_back(match[4]);
        // Skips the two bytes of CRLF, so the next search starts on the next line.
        start = end + 2;
    }
    return bodies;
}

} // namespace

TEST(LogMessage, LinesByteForByte) {
    TempDir dir;
    struct Case {
        int code;
        const char* text;
        const char* body;
        const char* returned;
    } cases[] = {
        {301, "", "   301|Mailer Error  |Wrong SMTP server response", "Wrong SMTP server response"},
        {5, "", "   005|Event         |Downloading product list", "Downloading product list"},
        {110,
         "",
         "   110|Error         |Cannot download products list",
         "Cannot download products list"},
        {205,
         "",
         "   205|Fendle Error  |Cannot resolve proxy server",
         "Cannot resolve proxy server"},
        {401,
         "",
         "   401|Server warning|One or more sencodary query fields are missing",
         "One or more sencodary query fields are missing"},
        {503, "", "   503|Server error  |Wrong user/password", "Wrong user/password"},
        {150, "", "   150|Error         |", ""},
        {-1, "", "  -001|Event         |", ""},
        {301, "Test mail sent", "      |Informations  |Test mail sent", "Test mail sent"},
    };
    std::string expected;
    {
        // The handler lives in an inner scope, so it is destroyed before the file is read back.
        kvloghandler log(dir.File("velk.log").c_str(), nullptr);
        for (const Case& c : cases)
            EXPECT_STREQ(c.returned, log.LogMessage(c.code, c.text)) << c.code;
    }
    std::vector<std::string> bodies = Bodies(dir.Read("velk.log"));
    // Each call gives exactly one line, in call order.
    ASSERT_EQ(std::size(cases), bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(cases[i].body, bodies[i]);
}

TEST(LogMessage, LaterRunsAppendAndSecondFileGetsTheSameLines) {
    TempDir dir;
    // The main file is appended to, while the second file is truncated when the handler opens it.
    dir.Write("velk.log", "Mon Jan  7 10:00:00 2002 | earlier run\r\n");
    dir.Write("copy.log", "stale contents to be truncated\r\n");
    {
        kvloghandler log(dir.File("velk.log").c_str(), dir.File("copy.log").c_str());
        log.LogMessage(17, "");
    }
    {
        kvloghandler log(dir.File("velk.log").c_str(), nullptr);
        log.LogMessage(0, "second");
    }
    std::vector<std::string> bodies = Bodies(dir.Read("velk.log"));
    ASSERT_EQ(3u, bodies.size());
    EXPECT_EQ("earlier run", bodies[0]);
    // Code 17 with empty text takes its message from the catalogue, and 17 is still in the Event
    // range.
    EXPECT_EQ("   017|Event         |Korvane stopped", bodies[1]);
    EXPECT_EQ("      |Informations  |second", bodies[2]);
    std::vector<std::string> copy = Bodies(dir.Read("copy.log"));
    ASSERT_EQ(1u, copy.size());
    EXPECT_EQ(bodies[1], copy[0]);
}

TEST(LogMessage, UnopenableLogLosesLinesButStillAnswers) {
    TempDir dir;
    // The directory is missing, so the file cannot be opened, but the message text is still
    // returned.
    kvloghandler log(dir.File("missing/velk.log").c_str(), nullptr);
    EXPECT_STREQ("Wrong SMTP server response", log.LogMessage(301, ""));
}

TEST(WriteLogLine, EmptyTextGivesTheTimeAlone) {
    TempDir dir;
    {
        loghandler log(dir.File("a.log").c_str(), nullptr);
        EXPECT_STREQ("", log.WriteLogLine(0, ""));
    }
    std::string contents = dir.Read("a.log");
    // Only the time and CRLF are written, kLogTimeLength + 2 bytes, with no separator.
    EXPECT_EQ(static_cast<std::size_t>(kLogTimeLength + 2), contents.size()) << contents;
    EXPECT_EQ(std::vector<std::string>{""}, Bodies(contents));
}

// The second file is a pipe that its reader lets fill up; a signal that
// interrupts the blocked write must not cost the rest of the line.
TEST(WriteLogLine, AnInterruptedWriteOfTheSecondFileKeepsTheWholeLine) {
    TempDir dir;
    const std::string second = dir.File("second.log");
    ASSERT_EQ(mkfifo(second.c_str(), 0600), 0);
    const int reader = open(second.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Both ends are opened non-blocking, so neither open waits for the other end of the FIFO.
    const int filler = open(second.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GE(filler, 0);
    ASSERT_GT(MakePipeSmall(filler), 0u);
    InterruptingSignal signal;
    loghandler log(dir.File("a.log").c_str(), second.c_str());
    // The pipe is filled to capacity, then the filler closes, so the log's write of the line is
    // the only one left and it blocks.
    const std::string full = FillPipe(filler);
    close(filler);
    std::string got;
    {
        CallThread writer([&] { log.WriteLogLine(0, "a line that must reach both files whole"); });
        // The signal arrives only once the writer thread sits in the write system call on the full
        // pipe.
        EXPECT_TRUE(writer.WaitUntilBlockedIn(SYS_write) && writer.Interrupt());
        got = ReadWhile(writer, reader);
    }
    close(reader);
    // The reader must see the filler's bytes first, then exactly what the main file holds. The
    // line is neither cut nor doubled.
    ASSERT_GE(got.size(), full.size());
    EXPECT_EQ(got.compare(0, full.size(), full), 0);
    EXPECT_EQ(got.substr(full.size()), dir.Read("a.log"));
    EXPECT_EQ(Bodies(dir.Read("a.log")),
              std::vector<std::string>{"a line that must reach both files whole"});
}

// Each pair of cases is the two ends of one kind's code range: up to 17, 18 to 199, 200 to 211,
// 212 to 317, 318 to 403, and 404 on. Every kind is padded to 14 characters.
TEST(LogKind, RangeEdges) {
    struct Case {
        int code;
        const char* kind;
    } cases[] = {{-5, "Event         "},
                 {17, "Event         "},
                 {18, "Error         "},
                 {199, "Error         "},
                 {200, "Fendle Error  "},
                 {211, "Fendle Error  "},
                 {212, "Mailer Error  "},
                 {317, "Mailer Error  "},
                 {318, "Server warning"},
                 {403, "Server warning"},
                 {404, "Server error  "}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.kind, LogKind(c.code)) << c.code;
        EXPECT_EQ(14u, std::string(LogKind(c.code)).size());
    }
}

TEST(LogTimeText, AsTheStandardConversionWritesIt) {
    char text[kLogTimeLength + 1];
    // Both sides convert in the same local zone, so the test holds in any time zone.
    std::time_t when = 1010000000; // early January 2002
    LogTimeText(when, text);
    char expected[64];
    struct tm local {};
    localtime_r(&when, &local);
    // %e pads the day of the month with a space, which matches the test's own regex.
    std::strftime(expected, sizeof expected, "%a %b %e %H:%M:%S %Y", &local);
    EXPECT_STREQ(expected, text);
}

TEST(MessageText, KnownAndUnknownCodes) {
    struct Case {
        int code;
        int result;
        const char* text;
    } cases[] = {{508, 0, "Unspecified error"},
                 {0, 0, "Korvane started"},
                 {12, 0, "Report builded"},
                 {200, 0, "One or more products code are wrong. Update your product list"},
                 {317, 0, "Connection error"},
                 {509, -1, ""},
                 {-1, -1, ""},
                 {150, -1, ""},
                 {18, -1, ""},
                 {507, -1, ""}};
    for (const Case& c : cases) {
        char out[1024] = "unchanged";
        // An unknown code returns -1 and empties the buffer; the "unchanged" start shows that it
        // was overwritten. The cases include 508, the highest known code, 509 just past it, and
        // gaps such as 18, 150 and 507.
        EXPECT_EQ(c.result, MessageText(c.code, out)) << c.code;
        EXPECT_STREQ(c.text, out) << c.code;
    }
}

TEST(MessageCatalogue, EveryRowOnceInOrder) {
    // Codes rise strictly, so no code appears twice and the table is sorted.
    ASSERT_EQ(72, MessageCatalogueSize);
    for (int i = 1; i < MessageCatalogueSize; ++i)
        EXPECT_LT(MessageCatalogue[i - 1].code, MessageCatalogue[i].code);
}
