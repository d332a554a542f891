// The crontab line of a work item, read back as cron and the shell read it:
// a model of Debian's cron (the command is cut at the first "%" that no
// backslash escapes, "\%" becomes "%" and "\\" becomes "\") and of /bin/sh's
// quoting and word splitting gives back exactly the runner and the work-item
// file, whatever bytes either path holds, with the output sent nowhere. A
// path that cannot stand on one line is refused, and so is a line too long
// for cron; nothing else is.
//
// Input: one byte choosing the schedule, one byte giving the runner's length,
// the runner, then the work-item file.

#include "fuzzsupport.h"
#include "platform/scheduler/cronentry.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kSchedules[] = {"30 6 * * 0,1", "@reboot", "* * * * *", "5 23 1,31 1,2,12 *"};
const char kTail[] = " >/dev/null 2>&1";
constexpr size_t kMaxCronLine = 999;

// What cron hands to the shell, or nothing when a bare "%" cuts the command
// (the rest would become the command's input).
std::optional<std::string> CronUnescaped(const std::string& command) {
    std::string out;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '\\' && i + 1 < command.size() &&
            (command[i + 1] == '%' || command[i + 1] == '\\'))
            out += command[++i];
        else if (c == '%')
            return std::nullopt;
        else
            out += c;
    }
    return out;
}

// The words of a shell command made only of quoted text: single quotes,
// backslash escapes outside them, blanks between words. Anything the shell
// would act on (a double quote, "$", "`", a glob, an operator, a comment, a
// newline) makes it one the model does not take.
std::optional<std::vector<std::string>> ShellWords(const std::string& command) {
    std::vector<std::string> words;
    std::optional<std::string> word;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t') {
            if (word)
                words.push_back(*word);
            word.reset();
        } else if (c == '\'') {
            const size_t end = command.find('\'', i + 1);
            if (end == std::string::npos)
                return std::nullopt;
            word = word.value_or("") + command.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '\\' && i + 1 < command.size() && command[i + 1] != '\n') {
            word = word.value_or("") + command[++i];
        } else {
            return std::nullopt;
        }
    }
    if (word)
        words.push_back(*word);
    return words;
}

bool OneLine(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker input(data, size);
    const std::string schedule = kSchedules[input.Byte() % 4];
    const size_t runnerLength = input.Byte();
    const std::string rest = input.Rest();
    const std::string runner = rest.substr(0, runnerLength);
    const std::string item = rest.substr(std::min(runnerLength, rest.size()));

    std::string line;
    const HRESULT hr = CronLine(schedule, runner, item, &line);
    if (!OneLine(runner) || !OneLine(item)) {
        FUZZ_CHECK(hr == E_INVALIDARG);
        return 0;
    }
    if (FAILED(hr)) {
        FUZZ_CHECK(hr == HRESULT_FROM_WIN32(206)); // too long for cron, nothing else
        return 0;
    }
    FUZZ_CHECK(line.size() <= kMaxCronLine && OneLine(line));
    FUZZ_CHECK(line.compare(0, schedule.size() + 1, schedule + " ") == 0);
    // Cron takes the command from the first byte that is not a blank.
    const std::string command = line.substr(line.find_first_not_of(" \t", schedule.size()));
    std::optional<std::string> shell = CronUnescaped(command);
    FUZZ_CHECK(shell.has_value());
    const size_t tail = sizeof kTail - 1;
    FUZZ_CHECK(shell->size() >= tail && shell->compare(shell->size() - tail, tail, kTail) == 0);
    std::optional<std::vector<std::string>> words =
        ShellWords(shell->substr(0, shell->size() - tail));
    FUZZ_CHECK(words.has_value());
    FUZZ_CHECK(*words == (std::vector<std::string>{runner, item}));
    FUZZ_CHECK(IsCronLineOf(line, item));
    return 0;
}
