#include "console/settings/logreaders.h"

#include "console/settings/parsenumber.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole of a log file in memory: mapped when it can be, else read.
class LogContents {
  public:
    explicit LogContents(const char* fileName) {
        int fd = open(fileName, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        open_ = true;
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* map = mmap(
                nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                map_ = map;
                size_ = static_cast<std::size_t>(info.st_size);
                data_ = static_cast<const char*>(map);
            }
        }
        if (map_ == nullptr)
            ReadAll(fd);
        close(fd);
    }
    ~LogContents() {
        if (map_ != nullptr)
            munmap(map_, size_);
    }
    LogContents(const LogContents&) = delete;
    LogContents& operator=(const LogContents&) = delete;

    bool IsOpen() const { return open_; }
    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

  private:
    void ReadAll(int fd) {
        char chunk[65536];
        ssize_t got;
        while ((got = read(fd, chunk, sizeof chunk)) > 0)
            copy_.append(chunk, static_cast<std::size_t>(got));
        data_ = copy_.data();
        size_ = copy_.size();
    }

    bool open_ = false;
    void* map_ = nullptr;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
};

struct Span {
    const char* begin;
    const char* end;
};

// Walks the lines from the last to the first, each without its line end (a
// carriage return before the line feed included).
class LinesBackwards {
  public:
    LinesBackwards(const char* data, std::size_t size) : data_(data), next_(data + size) {
        if (size > 0 && next_[-1] == '\n')
            --next_;
        more_ = size > 0;
    }
    bool Next(Span& line) {
        if (!more_)
            return false;
        const void* feed = memrchr(data_, '\n', static_cast<std::size_t>(next_ - data_));
        const char* begin = feed ? static_cast<const char*>(feed) + 1 : data_;
        line = {begin, next_};
        if (line.end > line.begin && line.end[-1] == '\r')
            --line.end;
        more_ = feed != nullptr;
        next_ = begin - 1;
        return true;
    }

  private:
    const char* data_;
    const char* next_;
    bool more_;
};

// Field n (1-based) of a line split at "|"; false when the line has fewer.
bool FieldOf(const Span& line, int n, Span& field) {
    const char* begin = line.begin;
    for (int i = 1; i < n; ++i) {
        const void* bar = std::memchr(begin, '|', static_cast<std::size_t>(line.end - begin));
        if (bar == nullptr)
            return false;
        begin = static_cast<const char*>(bar) + 1;
    }
    const void* bar = std::memchr(begin, '|', static_cast<std::size_t>(line.end - begin));
    field = {begin, bar ? static_cast<const char*>(bar) : line.end};
    return true;
}

// The text one character after "Exitcode" in the text field, if the line
// carries the word there.
bool ExitcodeText(const Span& line, Span& rest) {
    static const char kWord[] = "Exitcode";
    constexpr std::size_t kWordLength = sizeof kWord - 1;
    Span text{};
    if (!FieldOf(line, 4, text))
        return false;
    const void* word =
        memmem(text.begin, static_cast<std::size_t>(text.end - text.begin), kWord, kWordLength);
    if (word == nullptr)
        return false;
    const char* after = static_cast<const char*>(word) + kWordLength;
    rest = {after < text.end ? after + 1 : text.end, text.end};
    return true;
}

} // namespace

// Only the last exit-code line counts, so the log is searched from its end. A
// line without a text field is skipped: "kv.log" is never truncated, and one
// damaged line must not decide every later run.
int ReadExitCode(const char* fileName, int* exitCode) {
    LogContents log(fileName);
    if (!log.IsOpen())
        return -1;
    LinesBackwards lines(log.Data(), log.Size());
    Span line{}, rest{};
    while (lines.Next(line)) {
        if (!ExitcodeText(line, rest))
            continue;
        int value = 0;
        if (ParseLeadingInt(rest.begin, rest.end, 10, value))
            *exitCode = value;
        break;
    }
    return *exitCode;
}

// The codes read with automatic base (0x hexadecimal, a leading 0 octal).
int LastErrorCode(const char* fileName) {
    LogContents log(fileName);
    if (!log.IsOpen())
        return -1;
    LinesBackwards lines(log.Data(), log.Size());
    Span line{}, code{};
    while (lines.Next(line)) {
        int value = 0;
        if (FieldOf(line, 2, code) && ParseLeadingInt(code.begin, code.end, 0, value) &&
            value > 100)
            return value;
    }
    return -1;
}
