// The readers of the agent's logs against a model that splits the whole log
// into lines at once: the last exit code and the last error code of "kv.log"
// (read backwards in blocks) and line n of "lastop.log". The logs are read
// from memory, in one block and in small blocks of a size the input chooses,
// so that the seams between blocks fall at any byte.

#include "console/settings/logreaders.h"
#include "console/settings/parsenumber.h"
#include "fuzzsupport.h"

#include <string>
#include <vector>

namespace {

// The smallest block the readers take, and how many larger sizes are tried.
constexpr size_t kSmallestBlock = 16;
constexpr size_t kBlockSizes = 64;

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

void CheckBackwards(const std::string& text, size_t block) {
    std::vector<std::string> lines = Lines(text);
    int exitCode = 12345;
    FUZZ_CHECK(ReadExitCodeIn(text, block, &exitCode) == ModelExitCode(lines, 12345));
    FUZZ_CHECK(exitCode == ModelExitCode(lines, 12345));
    FUZZ_CHECK(LastErrorCodeIn(text, block) == ModelErrorCode(lines));
}

void CheckLineN(const std::string& text, int n) {
    char out[2048];
    std::string expected;
    bool present = ModelLineN(text, n, expected);
    FUZZ_CHECK(ReadLineNIn(text, out, n) == (present ? 0 : -1));
    if (present)
        FUZZ_CHECK(std::string(expected.c_str()) == out); // a NUL ends the text given
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker in(data, size);
    size_t block = kSmallestBlock + (in.Byte() | size_t(in.Byte()) << 8) % kBlockSizes;
    int n = in.Byte() % 8;
    std::string text = in.Rest();
    CheckBackwards(text, text.size() + kSmallestBlock);
    CheckBackwards(text, block);
    CheckLineN(text, n);
    return 0;
}
