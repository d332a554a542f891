/*
 * Reads the agent's logs line by line from the start and picks fields out of a line. Lines are
 * read through TextModeBytes, which drops the carriage return of each "\r\n" and treats byte 26 as
 * the end. ReadLineN and ReadLineNIn share LineOfStream, one over a file and one over memory
 * opened as a stream. Lines are cut at 2047 bytes, and fields are split at "|".
 */
#include "console/settings/logreaders.h"

#include "console/settings/parsenumber.h"
#include "console/settings/textutil.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kLogLineSize = 2048;

// Bytes of a file opened in text mode: a carriage return before a line feed
// is dropped and a byte 26 ends the data.
class TextModeBytes {
  public:
    explicit TextModeBytes(FILE* file) : file_(file) {}
    // Once ended, every later call returns EOF, even if bytes remain after the 26.
    int Get() {
        if (ended_)
            return EOF;
        int c = std::getc(file_);
        if (c == 26 || c == EOF) {
            ended_ = true;
            return EOF;
        }
        if (c == '\r') {
            int next = std::getc(file_);
            if (next == '\n')
                return '\n';
            // A lone carriage return is kept, and the byte after it is pushed back for the next
            // call.
            if (next != EOF)
                std::ungetc(next, file_);
        }
        return c;
    }

  private:
    FILE* file_;
    bool ended_ = false;
};

int ReadLineFrom(TextModeBytes& bytes, char* out, int n) {
    // Skips n line feeds; for "a\nb\n", n = 1 yields "b" and n = 2 yields -1, as the data ends
    // right after the last feed.
    for (int feeds = 0; feeds < n;) {
        int c = bytes.Get();
        if (c == EOF)
            return -1;
        if (c == '\n')
            ++feeds;
    }
    std::size_t length = 0;
    int c = bytes.Get();
    if (c == EOF)
        return -1;
    // A longer line is cut at 2047 bytes, and its rest is left unread.
    while (c != EOF && c != '\n' && length < kLogLineSize - 1) {
        out[length++] = static_cast<char>(c);
        c = bytes.Get();
    }
    out[length] = '\0';
    return 0;
}

// Line n of an open stream, which it closes; -1 for no stream.
int LineOfStream(FILE* file, char* out, int n) {
    if (file == nullptr)
        return -1;
    TextModeBytes bytes(file);
    int result = ReadLineFrom(bytes, out, n);
    std::fclose(file);
    return result;
}

} // namespace

int ReadLineN(const char* fileName, char* out, int n) {
    return n < 0 ? -1 : LineOfStream(std::fopen(fileName, "rb"), out, n);
}

int ReadLineNIn(const std::string& log, char* out, int n) {
    if (n < 0 || log.empty())
        return -1;
    // The stream is opened read-only over the string's own bytes; an empty log returns -1 before
    // that.
    return LineOfStream(fmemopen(const_cast<char*>(log.data()), log.size(), "rb"), out, n);
}

int LogLineDisplay(const char* line, char* out) {
    char time[kLogLineSize];
    char text[kLogLineSize];
    // Field 1 is the time and field 4 the text; out is only written when both exist.
    if (GetField(1, line, '|', time, sizeof time) != 0 ||
        GetField(4, line, '|', text, sizeof text) != 0)
        return -1;
    std::string display = std::string(time) + " | " + text;
    CopyCut(display.data(), display.size(), out, kLogLineSize);
    return 0;
}

int LogLineCode(const char* line) {
    char code[kLogLineSize];
    if (GetField(2, line, '|', code, sizeof code) != 0)
        return -1;
    int value = 0;
    // Base 10, so leading blanks and zeros as in "   007" still parse as 7 if ParseLeadingInt
    // accepts them.
    return ParseLeadingInt(code, 10, value) ? value : -1;
}
