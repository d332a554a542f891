/*
 * Checks that TextLineReader's LinesLeft, for a reader over a file and one over text in memory
 * alike, matches the lines Next still returns, before the first read and after every read, and
 * that a missing file counts as empty.
 */
#include "console/settings/textfile.h"

#include "tempdir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct LinesCase {
    const char* text;
    std::size_t lines;
};

// The count of lines still to come, from a file or from memory, leaves the
// reader where it was.
TEST(TextLineReader, LinesLeftCountsWhatNextWillGive) {
    // A last line without a line end still counts, empty lines count, and a final line end starts
    // no extra line: "one\r\ntwo" gives 2, "\n\n" gives 2.
    const LinesCase cases[] = {
        {"", 0},
        {"one\r\n", 1},
        {"one\r\ntwo", 2},
        {"one\r\n\r\nthree\r\n", 3},
        {"\n\n", 2},
    };
    TempDir dir;
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file name is rewritten for each case, replacing the previous contents.
        dir.Write("lines.txt", c.text);
        std::string text = c.text;
        TextLineReader fromFile(dir.File("lines.txt").c_str());
        TextLineReader fromText = TextLineReader::OfText(text);
        // Both readers must give identical counts for the same bytes.
        for (TextLineReader* reader : {&fromFile, &fromText}) {
            EXPECT_EQ(reader->LinesLeft(), c.lines);
            const char* line = nullptr;
            std::size_t length = 0;
            std::size_t read = 0;
            while (reader->Next(line, length)) {
                ++read;
                // Each successful Next lowers the count by exactly one, so after the last line it
                // is zero.
                EXPECT_EQ(reader->LinesLeft(), c.lines - read);
            }
            EXPECT_EQ(read, c.lines);
        }
    }
    // A file that does not exist gives no lines rather than an error.
    TextLineReader missing(dir.File("missing.txt").c_str());
    EXPECT_EQ(missing.LinesLeft(), 0u);
}

} // namespace
