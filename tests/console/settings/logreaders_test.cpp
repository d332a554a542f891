/*
 * Checks the log readers. ReadLineN and ReadLineNIn return the n-th line of a log. LogLineDisplay
 * and LogLineCode split a "time | code|kind|text" line. ReadExitCode takes the number after
 * "Exitcode" in the text field, and LastErrorCode takes the last code field above 100. Each reader
 * is run on a file in a TempDir and, where an ...In variant exists, on the same text with small
 * block sizes. The later tests write logs of megabytes: lines crossing 1 MiB blocks, lines longer
 * than a block, and a peak memory bound read from /proc/self/status.
 */
#include "console/settings/logreaders.h"

#include "tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// Line("t", "   5", "e", "x") gives "t |    5|e|x\r\n": the first field ends with " | ", the
// others with a bare bar, and the line with CR LF.
std::string Line(const char* time, const char* code, const char* kind, const char* text) {
    return std::string(time) + " | " + code + "|" + kind + "|" + text + "\r\n";
}

// Blocks of the readers in memory: the smallest, and sizes whose edges fall
// at other places of the lines.
const std::size_t kSmallBlocks[] = {1, 16, 23, 64, 97};

// Two runs of the agent: the first failed with 110 and exit status 3, the
// second succeeded.
std::string KvLog() {
    const char* t = "Mon Jan  7 10:00:00 2002";
    return Line(t, "   000", "Event         ", "Korvane started") +
           Line(t, "   005", "Event         ", "Downloading product list") +
           Line(t, "   110", "Error         ", "Cannot download products list") +
           Line(t, "   017", "Event         ", "Korvane stopped") +
           Line(t, "      ", "Informations  ", "Exitcode: 3") +
           Line(t, "   000", "Event         ", "Korvane started") +
           Line(t, "   017", "Event         ", "Korvane stopped") +
           Line(t, "      ", "Informations  ", "Exitcode: 0");
}

} // namespace

TEST(ReadLineN, LinesOfAProgressLogBeingWritten) {
    TempDir dir;
    std::string log = dir.Write("lastop.log",
                                "Mon Jan  7 10:00:01 2002 |    001|Event         |Parsing\r\n"
                                "Mon Jan  7 10:00:02 2002 |    002|Event         |Parsed\r\n"
                                "Mon Jan  7 10:00:03 2002 |    00");
    struct Case {
        int n;
        int result;
        const char* line;
    } cases[] = {
        {0, 0, "Mon Jan  7 10:00:01 2002 |    001|Event         |Parsing"},
        {1, 0, "Mon Jan  7 10:00:02 2002 |    002|Event         |Parsed"},
        {2, 0, "Mon Jan  7 10:00:03 2002 |    00"},
        {3, -1, ""},
        {-1, -1, ""},
    };
    // The file reader and ReadLineNIn on the file's text must agree on the result and on the
    // buffer contents.
    for (const Case& c : cases) {
        char out[2048] = "";
        EXPECT_EQ(c.result, ReadLineN(log.c_str(), out, c.n)) << c.n;
        if (c.result == 0) {
            EXPECT_STREQ(c.line, out) << c.n;
        }
        char kept[2048] = "";
        EXPECT_EQ(c.result, ReadLineNIn(dir.Read("lastop.log"), kept, c.n)) << c.n;
        EXPECT_STREQ(out, kept) << c.n;
    }
    char none[2048];
    EXPECT_EQ(-1, ReadLineNIn("", none, 0));
    char out[2048];
    EXPECT_EQ(-1, ReadLineN(dir.File("missing.log").c_str(), out, 0));
}

TEST(ReadLineN, FinishedLineEndsAndByte26EndsTheData) {
    TempDir dir;
    std::string one = dir.Write("one.log", "only line\r\n");
    std::string stop = dir.Write("stop.log", "first\r\nsec\x1aond\r\nthird\r\n");
    std::string lone = dir.Write("lone.log", "a\rb\r\n");
    std::string longLine = dir.Write("long.log", std::string(3000, 'y') + "\r\nnext\r\n");
    char out[2048];
    EXPECT_EQ(0, ReadLineN(one.c_str(), out, 0));
    EXPECT_STREQ("only line", out);
    EXPECT_EQ(-1, ReadLineN(one.c_str(), out, 1));
    EXPECT_EQ(0, ReadLineN(stop.c_str(), out, 1));
    EXPECT_STREQ("sec", out);
    EXPECT_EQ(-1, ReadLineN(stop.c_str(), out, 2));
    EXPECT_EQ(0, ReadLineN(lone.c_str(), out, 0));
    EXPECT_STREQ("a\rb", out);
    EXPECT_EQ(0, ReadLineN(longLine.c_str(), out, 0));
    EXPECT_EQ(std::string(2047, 'y'), out);
    EXPECT_EQ(0, ReadLineN(longLine.c_str(), out, 1));
    EXPECT_STREQ("next", out);
}

// LogLineDisplay writes the first field as it stands, then " | " and the fourth field. On lines
// with fewer than four fields it returns -1 and leaves out untouched. LogLineCode takes no 0x
// prefix, so "0x1f" reads as 0, and it gives -1 on the same short lines.
TEST(LogLineFields, DisplayAndCode) {
    struct Case {
        const char* line;
        int display;
        const char* shown;
        int code;
    } cases[] = {
        {"Mon Jan  7 10:00:01 2002 |    005|Event         |Downloading product list",
         0,
         "Mon Jan  7 10:00:01 2002  | Downloading product list",
         5},
        {"t|   007|k|x", 0, "t | x", 7},
        {"t|0x1f|k|x", 0, "t | x", 0},
        {"t|  -12|k|", 0, "t | ", -12},
        {"t|abc|k", -1, "", -1},
        {"t|", -1, "", -1},
        {"no bar at all", -1, "", -1},
    };
    for (const Case& c : cases) {
        char out[2048] = "unchanged";
        EXPECT_EQ(c.display, LogLineDisplay(c.line, out)) << c.line;
        EXPECT_STREQ(c.display == 0 ? c.shown : "unchanged", out) << c.line;
        EXPECT_EQ(c.code, LogLineCode(c.line)) << c.line;
    }
}

// The last line whose text field holds the case-sensitive word decides, even if it is unfinished.
// If no number follows the word on that line, the result is -5, though earlier lines had one. The
// word in another field, lines without fields and an empty log yield no code, while a log that
// cannot be opened gives -1.
TEST(ReadExitCode, LastExitcodeLineDecides) {
    const char* t = "Mon Jan  7 10:00:00 2002";
    struct Case {
        const char* name;
        std::string log;
        int result;
    } cases[] = {
        {"two runs", KvLog(), 0},
        {"failed last run", KvLog() + Line(t, "      ", "Informations  ", "Exitcode: 3"), 3},
        {"colon, blank, digit", Line(t, "", "", "Exitcode: 0"), 0},
        {"any separator", Line(t, "", "", "run ended, Exitcode=12 (bad)"), 12},
        {"unfinished last line", KvLog() + t + " |       |Informations  |Exitcode: 7", 7},
        {"no exit code line", Line(t, "   000", "Event         ", "Korvane started"), -5},
        {"word alone", KvLog() + Line(t, "", "", "Exitcode"), -5},
        {"no number after it", KvLog() + Line(t, "", "", "Exitcode: none"), -5},
        {"word in another field", Line(t, "", "Exitcode: 4", "text"), -5},
        {"damaged line skipped", KvLog() + "garbage without fields\r\n" + t + " | 1|\r\n", 0},
        {"empty file", "", -5},
        {"case matters", Line(t, "", "", "exitcode: 4"), -5},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string log = dir.Write("kv.log", c.log);
        // Preset to -5 so that, when nothing is found, code and result agree whether or not the
        // reader writes code.
        int code = -5;
        EXPECT_EQ(c.result, ReadExitCode(log.c_str(), &code)) << c.name;
        EXPECT_EQ(c.result, code) << c.name;
        // In memory, with block edges inside its lines and words.
        for (std::size_t block : kSmallBlocks) {
            code = -5;
            EXPECT_EQ(c.result, ReadExitCodeIn(c.log, block, &code)) << c.name << " " << block;
            EXPECT_EQ(c.result, code) << c.name << " " << block;
        }
    }
    // A missing log returns -1 and leaves the caller's value, 42, untouched.
    TempDir dir;
    int code = 42;
    EXPECT_EQ(-1, ReadExitCode(dir.File("missing.log").c_str(), &code));
    EXPECT_EQ(42, code);
}

// Only codes strictly above 100 count, and the last one wins. The base comes from the prefix:
// "0x6e" is 110 and octal "0150" is 104. Blank fields, lines without bars and an empty log add
// nothing, and an unfinished last line still counts.
TEST(LastErrorCode, LastCodeAbove100) {
    auto Codes = [](std::initializer_list<const char*> codes) {
        std::string log;
        for (const char* code : codes)
            log += Line("Mon Jan  7 10:00:00 2002", code, "Event         ", "text");
        return log;
    };
    struct Case {
        const char* name;
        std::string log;
        int result;
    } cases[] = {
        {"mixed", Codes({"1", "104", "17", "110", "17"}), 110},
        {"none above 100", Codes({"0", "17", "100", "   "}), -1},
        {"the agent's log", KvLog(), 110},
        {"automatic base", Codes({"104", "0x6e"}), 110},
        {"octal", Codes({"0150"}), 104},
        {"damaged line skipped", Codes({"1", "115"}) + "no bar here\r\n" + Codes({"3"}), 115},
        {"unfinished last line", KvLog() + "Mon Jan  7 10:00:00 2002 | 317", 317},
        {"empty file", "", -1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string log = dir.Write("kv.log", c.log);
        EXPECT_EQ(c.result, LastErrorCode(log.c_str())) << c.name;
        for (std::size_t block : kSmallBlocks)
            EXPECT_EQ(c.result, LastErrorCodeIn(c.log, block)) << c.name << " " << block;
    }
    TempDir dir;
    EXPECT_EQ(-1, LastErrorCode(dir.File("missing.log").c_str()));
}

namespace {

// Event lines of exactly the given total length (at least 16 bytes).
std::string Filler(std::size_t bytes) {
    // Full lines are 98 bytes and are added while at least 114 bytes remain. That leaves 16 to 113
    // bytes for the closing line: its 13-byte head and CR LF take 15, and the 'g's fill the rest.
    // Filler(3000) gives 30 full lines and a 60-byte line with 45 'g's. Codes 3 and 4 never count
    // as errors.
    const std::string line = "t |    003|Event         |" + std::string(70, 'f') + "\r\n";
    std::string all;
    while (bytes - all.size() >= line.size() + 16)
        all += line;
    std::size_t left = bytes - all.size();
    all += "t |    004|e|" + std::string(left - 15, 'g') + "\r\n";
    return all;
}

} // namespace

// The logs are read from their end in blocks of 1 MiB: lines that cross a
// block's edge, and lines longer than a block, must count whole.
TEST(LogReaders, LinesAcrossReadBlocks) {
    const std::size_t kBlock = 1 << 20;
    const std::string exitLine = "t |       |Informations  |Exitcode: 9\r\n";
    const std::string errorLine = "t |    113|Error         |x\r\n";
    // The file's last 1 MiB begins shift bytes before the tail. So 0 puts that edge right after
    // the 39-byte exit line, 1 to 38 inside it, 39 at its start, and 40 to 60 inside the 29-byte
    // error line.
    for (std::size_t shift : {0, 1, 5, 20, 38, 39, 40, 41, 60}) {
        std::string log = Filler(3000) + errorLine + exitLine + Filler(kBlock - shift);
        TempDir dir;
        std::string file = dir.Write("kv.log", log);
        int code = -1;
        EXPECT_EQ(9, ReadExitCode(file.c_str(), &code)) << "shift " << shift;
        EXPECT_EQ(113, LastErrorCode(file.c_str())) << "shift " << shift;
    }
    // The 112 line holds 1.5 MiB of text before its word and is followed by 2 MiB of filler. It
    // comes after the 113 line, so 112 must win.
    std::string longText(kBlock + kBlock / 2, 'Q');
    std::string log =
        errorLine + "t |    112|E|" + longText + "Exitcode: 4\r\n" + Filler(2 * kBlock);
    TempDir dir;
    std::string file = dir.Write("kv.log", log);
    int code = -1;
    EXPECT_EQ(4, ReadExitCode(file.c_str(), &code));
    EXPECT_EQ(112, LastErrorCode(file.c_str()));
}

namespace {

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS").
long StatusKilobytes(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    }
    return -1;
}

// The peak memory of the process from now on is measured afresh.
void ResetPeakMemory() {
    // Writing 5 to clear_refs makes Linux reset VmHWM to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string LongLineOf(const char* code, const std::string& text) {
    return std::string("t |") + code + "|E|" + text;
}

} // namespace

// Lines far longer than a read block, and a log with no line feed at all: the
// same results as for short lines, read in memory bounded by a small constant.
TEST(LogReaders, LongLinesInBoundedMemory) {
    const std::size_t kBlock = 1 << 20;
    const std::string q(3 * kBlock, 'Q');
    // The cases cover one 40 MiB line without a line end, codes after 2 MiB of blanks, a number
    // after 3 MiB of zeros and a 0x71 code field longer than a block. They also cover lines with
    // no bar, or with the word only in the kind field, where the earlier short line decides.
    struct Case {
        const char* name;
        std::string log;
        int exitCode;
        int errorCode;
    } cases[] = {
        {"one line, no line feed",
         LongLineOf(" 112", std::string(40 * kBlock, 'Q') + "Exitcode: 4"),
         4,
         112},
        {"the last long line counts",
         LongLineOf(" 104", q + "Exitcode: 7") + "\r\n" + LongLineOf("   3", q) + "\r\n",
         7,
         104},
        {"no number after the word",
         Line("t", "   1", "e", "Exitcode: 2") + LongLineOf(" 0x6f", q + "Exitcode: none\r\n"),
         -5,
         111},
        {"blanks before the number",
         Line("t", "   1", "e", "Exitcode: 2") +
             LongLineOf("", "Exitcode:" + std::string(q.size(), ' ') + "5"),
         5,
         -1},
        {"zeros before the number",
         LongLineOf(std::string(2 * kBlock, ' ').c_str(),
                    "Exitcode: " + std::string(q.size(), '0') + "9"),
         9,
         -1},
        {"code field longer than a block",
         Line("t", " 120", "e", "x") +
             LongLineOf((std::string(2 * kBlock, ' ') + "0x71").c_str(), "z"),
         -5,
         113},
        {"long line without fields skipped",
         Line("t", " 115", "E", "Exitcode: 2") + std::string(3 * kBlock, 'Z'),
         2,
         115},
        {"word in the kind field of a long line",
         Line("t", " 115", "E", "Exitcode: 2") + "t | 1|" + q + "Exitcode: 6|text\r\n",
         2,
         115},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string file = dir.Write("kv.log", c.log);
        // The log string exists before the reset, so the peak counts only what the readers add,
        // which must stay under 8 MiB.
        ResetPeakMemory();
        long before = StatusKilobytes("VmRSS:");
        int code = -5;
        EXPECT_EQ(c.exitCode, ReadExitCode(file.c_str(), &code)) << c.name;
        EXPECT_EQ(c.errorCode, LastErrorCode(file.c_str())) << c.name;
        EXPECT_LT(StatusKilobytes("VmHWM:") - before, 8 * 1024) << c.name;
    }
}

// The word is found wherever the read pieces of a long text field cut it.
TEST(LogReaders, ExitcodeCutByTheReadPieces) {
    // "Exitcode: 3" starts 8, 7, 4 and 1 bytes before the text's first MiB, at it, and 5 bytes
    // before its second. This puts a 1 MiB mark inside the word, at its digit or at its start.
    const std::size_t kBlock = 1 << 20;
    const std::string head = "t |    113|E|";
    for (std::size_t at :
         {kBlock - 8, kBlock - 7, kBlock - 4, kBlock - 1, kBlock, 2 * kBlock - 5}) {
        TempDir dir;
        std::string text = std::string(at, 'Q') + "Exitcode: 3" + std::string(2 * kBlock, 'R');
        std::string file = dir.Write("kv.log", head + text + "\r\n");
        int code = -5;
        EXPECT_EQ(3, ReadExitCode(file.c_str(), &code)) << "at " << at;
        EXPECT_EQ(113, LastErrorCode(file.c_str())) << "at " << at;
    }
}
