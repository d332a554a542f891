// The readers of the agent's logs against a model that splits the whole file
// into lines at once: the last exit code and the last error code of "kv.log"
// (read backwards in blocks) and line n of "lastop.log". The input is also
// placed so that the seam between the last two blocks falls at any of its
// bytes, behind a line that no reader counts.

#include "console/settings/logreaders.h"
#include "console/settings/parsenumber.h"
#include "fuzzsupport.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The readers' block size: a seam lies this far before the file's end.
constexpr size_t kBlock = 1 << 20;

struct Text {
    const char* begin;
    const char* end;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t feed = text.find('\n', start);
        size_t stop = feed == std::string::npos ? text.size() : feed;
        std::string line = text.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

// Field n (from 1) of a line split at "|".
bool Field(const std::string& line, int n, Text& field) {
    size_t begin = 0;
    for (int i = 1; i < n; ++i) {
        size_t bar = line.find('|', begin);
        if (bar == std::string::npos)
            return false;
        begin = bar + 1;
    }
    size_t bar = line.find('|', begin);
    size_t end = bar == std::string::npos ? line.size() : bar;
    field = {line.data() + begin, line.data() + end};
    return true;
}

int ModelExitCode(const std::vector<std::string>& lines, int exitCode) {
    for (size_t i = lines.size(); i-- > 0;) {
        Text text{};
        if (!Field(lines[i], 4, text))
            continue;
        std::string field(text.begin, text.end);
        size_t word = field.find("Exitcode");
        if (word == std::string::npos)
            continue;
        size_t after = word + 8 < field.size() ? word + 9 : field.size();
        int value = 0;
        if (ParseLeadingInt(text.begin + after, text.end, 10, value))
            exitCode = value;
        return exitCode;
    }
    return exitCode;
}

int ModelErrorCode(const std::vector<std::string>& lines) {
    for (size_t i = lines.size(); i-- > 0;) {
        Text code{};
        int value = 0;
        if (Field(lines[i], 2, code) && ParseLeadingInt(code.begin, code.end, 0, value) &&
            value > 100)
            return value;
    }
    return -1;
}

// Line n as a file opened in text mode shows it: CR LF is LF, byte 26 ends.
bool ModelLineN(std::string text, int n, std::string& line) {
    text = text.substr(0, text.find('\x1a'));
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = plain.find('\n', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    if (start >= plain.size())
        return false;
    line = plain.substr(start, plain.find('\n', start) - start).substr(0, 2047);
    return true;
}

// The text behind a line of hole bytes ending in a line feed: a log whose
// writer stopped short, and a line no reader counts.
void WriteBehindHole(const std::string& path, size_t hole, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    if (hole > 0)
        FUZZ_CHECK(pwrite(fd, "\n", 1, static_cast<off_t>(hole - 1)) == 1);
    FUZZ_CHECK(pwrite(fd, text.data(), text.size(), static_cast<off_t>(hole)) ==
               static_cast<ssize_t>(text.size()));
    close(fd);
}

void CheckBackwards(const std::string& text, size_t hole) {
    const std::string log = FuzzPath("kv.log");
    WriteBehindHole(log, hole, text);
    std::vector<std::string> lines = Lines(text);
    int exitCode = 12345;
    FUZZ_CHECK(ReadExitCode(log.c_str(), &exitCode) == ModelExitCode(lines, 12345));
    FUZZ_CHECK(exitCode == ModelExitCode(lines, 12345));
    FUZZ_CHECK(LastErrorCode(log.c_str()) == ModelErrorCode(lines));
}

void CheckLineN(const std::string& text, int n) {
    const std::string log = FuzzPath("lastop.log");
    WriteBytes(log, text);
    char out[2048];
    std::string expected;
    bool present = ModelLineN(text, n, expected);
    FUZZ_CHECK(ReadLineN(log.c_str(), out, n) == (present ? 0 : -1));
    if (present)
        FUZZ_CHECK(std::string(expected.c_str()) == out); // a NUL ends the text given
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker in(data, size);
    size_t seam = in.Byte() | size_t(in.Byte()) << 8;
    int n = in.Byte() % 8;
    std::string text = in.Rest();
    CheckBackwards(text, 0);
    CheckLineN(text, n);
    seam %= text.size() + 1;
    CheckBackwards(text, kBlock - seam);
    return 0;
}
