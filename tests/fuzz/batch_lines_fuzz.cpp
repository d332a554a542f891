// The command interpreter's batch lines against a process starter that only
// records: every line that is not "echo on/off", "cls", "rem", blank or "@"
// alone starts exactly one program with exactly that line, in order, and the
// batch ends with the status of the last program (9009 for one not found).

#include "fuzzsupport.h"
#include "platform/cmd/batchfile.h"
#include "platform/win/childrun.h"
#include "platform/win/cmdline.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> started;

DWORD StatusOf(size_t index) {
    return static_cast<DWORD>(index * 37 % 256);
}

// The line a batch line runs, or empty when it runs nothing.
std::string Command(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    line = Trimmed(line) == "" ? "" : line.substr(line.find_first_not_of(" \t"));
    while (!line.empty() && line[0] == '@') {
        line = line.substr(1);
        size_t begin = line.find_first_not_of(" \t");
        line = begin == std::string::npos ? "" : line.substr(begin);
    }
    std::string word = Lower(line.substr(0, line.find_first_of(" \t")));
    if (word == "rem" || word == "cls")
        return "";
    if (word == "echo") {
        std::string rest = Lower(Trimmed(line.substr(4)));
        if (rest == "on" || rest == "off")
            return "";
    }
    return line;
}

} // namespace

// The recording starter, in place of the process layer's.
bool RunChild(const ChildStart& start, DWORD& status, void (*)(pid_t)) {
    // The process layer takes the line as a C string: it ends at a NUL.
    std::string line = start.commandLine.c_str();
    started.push_back(line);
    std::vector<std::string> words = SplitCommandLine(line);
    if (!words.empty() && words[0] == "missing")
        return false;
    status = StatusOf(started.size());
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* sink = std::fopen("/dev/null", "w");
    std::string text(reinterpret_cast<const char*>(data), size);
    started.clear();
    int status = RunBatchText(text, sink, sink);

    std::vector<std::string> expected;
    int expectedStatus = 0;
    for (const std::string& line : SplitInput(data, size, '\n')) {
        std::string command = Command(line);
        if (command.empty())
            continue;
        command = command.c_str(); // a command line ends at a NUL
        expected.push_back(command);
        std::vector<std::string> words = SplitCommandLine(command);
        bool missing = !words.empty() && words[0] == "missing";
        expectedStatus = missing ? kProgramNotFound : static_cast<int>(StatusOf(expected.size()));
    }
    FUZZ_CHECK(started == expected);
    FUZZ_CHECK(status == expectedStatus);
    return 0;
}
