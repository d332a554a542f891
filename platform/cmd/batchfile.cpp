/*
 * Runs batch text line by line: each line is trimmed, stripped of leading "@" signs, echoed with
 * the working directory as a prompt when echo is on, and then handled as "rem", an echo switch,
 * "cls", or a program started through RunChild and waited for. One BatchState carries the echo
 * flag and the last status across lines. A later "echo off" therefore affects only the lines after
 * it, and the returned status is that of the last program run or refused. RunBatchFile opens the
 * file once, checks the path with RootRunRefusal and the open descriptor's owner and mode, reads
 * through that same descriptor and hands the text to RunBatchText.
 */
#include "platform/cmd/batchfile.h"

#include "platform/win/childrun.h"
#include "platform/win/cmdline.h"
#include "platform/win/rootrun.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// State carried from line to line; out and err have no default and are set by RunBatchText before
// any line runs.
struct BatchState {
    bool echo = true;
    int status = 0;
    FILE* out;
    FILE* err;
};

// A line of only blanks and tabs becomes the empty string, so callers can test empty() afterwards.
std::string TrimLeft(const std::string& s) {
    size_t i = s.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : s.substr(i);
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text up to the first blank or tab, lowered so "REM" and "Rem" match "rem"; a line without
// blanks is its own first word.
std::string FirstWord(const std::string& line) {
    return Lower(line.substr(0, line.find_first_of(" \t")));
}

// Echoes a line as a prompt: current directory, ">" and the line; the directory is empty when
// getcwd fails or the path does not fit the buffer.
void EchoLine(const BatchState& state, const std::string& line) {
    char dir[4096];
    std::fprintf(state.out, "%s>%s\n", getcwd(dir, sizeof dir) ? dir : "", line.c_str());
}

// "echo off" or "echo on"; -1 for any other line.
int EchoSwitch(const std::string& line) {
    if (FirstWord(line) != "echo")
        return -1;
    // The first word was exactly "echo", so the line has at least four characters; "echo   OFF  "
    // trims and lowers to "off" and gives 0, while "echo hello" gives -1 and is run as a program.
    std::string word = Lower(TrimLeft(line.substr(4)));
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t'))
        word.pop_back();
    return word == "on" ? 1 : word == "off" ? 0 : -1;
}

void Cls(const BatchState& state) {
    // Clears only when out is a terminal, so redirected output gets no escape codes.
    if (isatty(fileno(state.out)))
        std::fputs("\033[H\033[2J", state.out);
}

void RunProgram(BatchState& state, const std::string& line) {
    // Lines echoed so far leave the buffer before the child starts, keeping them ahead of its
    // output when both share the stream.
    std::fflush(state.out);
    ChildStart start;
    start.commandLine = line;
    DWORD status = 0;
    // On failure StartRefusal's reason is printed if there is one, otherwise the first word of the
    // split command line is reported as not found; either way the status becomes kProgramNotFound,
    // 9009.
    if (!RunChild(start, status)) {
        std::vector<std::string> words = SplitCommandLine(line);
        const std::string refusal = StartRefusal();
        if (!refusal.empty())
            std::fprintf(state.err, "cmd: %s\n", refusal.c_str());
        else
            std::fprintf(
                state.err, "cmd: program not found: %s\n", words.empty() ? "" : words[0].c_str());
        state.status = kProgramNotFound;
        return;
    }
    // The child's exit status becomes the batch status until a later program replaces it.
    state.status = static_cast<int>(status);
}

void RunLine(BatchState& state, const std::string& raw) {
    std::string line = TrimLeft(raw);
    bool quiet = false;
    // Any number of leading "@", blanks allowed between them, silence the echo of this line only:
    // "@ @echo off" runs as "echo off" without being echoed.
    while (!line.empty() && line[0] == '@') {
        quiet = true;
        line = TrimLeft(line.substr(1));
    }
    if (line.empty())
        return;
    // Echo happens before the command runs, so a bare "echo off" is itself echoed while "echo on"
    // is not.
    if (state.echo && !quiet)
        EchoLine(state, line);
    std::string word = FirstWord(line);
    // A "rem" line may be echoed but runs nothing and leaves the status as it was.
    if (word == "rem")
        return;
    if (int echo = EchoSwitch(line); echo >= 0)
        state.echo = echo == 1;
    else if (word == "cls")
        Cls(state);
    else
        RunProgram(state, line);
}

} // namespace

// Splits on line feeds and drops one carriage return before each: "a\r\nb" gives "a" and "b"; a
// trailing line feed adds no empty last line, but blank lines in between stay as empty strings.
std::vector<std::string> BatchLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Empty text runs nothing and returns 0.
int RunBatchText(const std::string& text, FILE* out, FILE* err) {
    BatchState state;
    state.out = out;
    state.err = err;
    for (const std::string& line : BatchLines(text))
        RunLine(state, line);
    std::fflush(out);
    return state.status;
}

namespace {

// A file only the caller or root could have written: anyone else who could
// would have their lines run with the caller's rights.
bool OnlyTheCallerCouldWrite(const struct stat& st) {
    // Regular file, owned by the effective user or root, with neither the group nor the other
    // write bit; directories and devices fail here too.
    return S_ISREG(st.st_mode) && (st.st_uid == geteuid() || st.st_uid == 0) &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Reads until end of file, retrying reads interrupted by a signal; any other read error returns
// false.
bool ReadAll(int fd, std::string* text) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            text->append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

// The file checked is the file read: one descriptor, never the name again.
// Root also checks the way to it: where only root may change the directories,
// no one else can have put a file at the name.
int RunBatchFile(const std::string& name, FILE* out, FILE* err) {
    // O_NONBLOCK keeps open from waiting on a FIFO at that name; such a file then fails the
    // regular-file check.
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(err, "cmd: batch file not found: %s\n", name.c_str());
        return kProgramNotFound;
    }
    const std::string refusal = RootRunRefusal(name);
    if (!refusal.empty()) {
        close(fd);
        std::fprintf(err, "cmd: %s\n", refusal.c_str());
        return kProgramNotFound;
    }
    struct stat st {};
    std::string text;
    // The read is tried only after the check passes, and the descriptor is closed before either
    // failure is reported.
    const bool trusted = fstat(fd, &st) == 0 && OnlyTheCallerCouldWrite(st);
    const bool read = trusted && ReadAll(fd, &text);
    close(fd);
    if (!trusted) {
        std::fprintf(err, "cmd: batch file writable by another account: %s\n", name.c_str());
        return kProgramNotFound;
    }
    // A read error is reported with the same message as a missing file.
    if (!read) {
        std::fprintf(err, "cmd: batch file not found: %s\n", name.c_str());
        return kProgramNotFound;
    }
    return RunBatchText(text, out, err);
}
