#include "console/settings/logreaders.h"

#include "console/settings/parsenumber.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A log file read in blocks of whole lines from its end towards its start, so
// that a search for the last matching line reads no more than it must.
class BlocksBackwards {
  public:
    explicit BlocksBackwards(const char* fileName) : fd_(open(fileName, O_RDONLY | O_CLOEXEC)) {
        struct stat info {};
        if (fd_ >= 0 && fstat(fd_, &info) == 0)
            unread_ = info.st_size;
    }
    ~BlocksBackwards() {
        if (fd_ >= 0)
            close(fd_);
    }
    BlocksBackwards(const BlocksBackwards&) = delete;
    BlocksBackwards& operator=(const BlocksBackwards&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    // The next earlier block: whole lines, each ending with its line feed
    // except the file's unfinished last line. False at the file's start.
    bool Next(const char*& begin, const char*& end) {
        while (unread_ > 0 || !carry_.empty()) {
            if (unread_ == 0) {
                block_.swap(carry_);
                carry_.clear();
                return Give(block_.data(), begin, end);
            }
            if (!ReadEarlier())
                return false;
            const char* data = block_.data();
            const void* feed = std::memchr(data, '\n', block_.size());
            if (unread_ == 0 || feed == nullptr) {
                carry_.swap(block_);
                continue;
            }
            std::size_t head = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
            carry_.assign(data, head);
            return Give(data + head, begin, end);
        }
        return false;
    }

  private:
    static constexpr off_t kBlockSize = 1 << 20;

    bool Give(const char* data, const char*& begin, const char*& end) {
        begin = data;
        end = block_.data() + block_.size();
        return true;
    }

    // block_ = the next earlier piece of the file followed by the carried head.
    bool ReadEarlier() {
        off_t length = unread_ < kBlockSize ? unread_ : kBlockSize;
        unread_ -= length;
        block_.resize(static_cast<std::size_t>(length) + carry_.size());
        std::memcpy(block_.data() + length, carry_.data(), carry_.size());
        carry_.clear();
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(length)) {
            ssize_t got = pread(fd_,
                                block_.data() + done,
                                static_cast<std::size_t>(length) - done,
                                unread_ + static_cast<off_t>(done));
            if (got <= 0)
                return false; // a read error counts as the start of the file
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    int fd_;
    off_t unread_ = 0;
    std::string block_;
    std::string carry_;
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

// The last line of a block that carries an exit code, found by searching the
// block for the word's rare letter "x" rather than splitting every line.
bool LastExitcodeLine(const char* begin, const char* end, Span& rest) {
    bool found = false;
    const char* p = begin;
    while (const void* x = std::memchr(p, 'x', static_cast<std::size_t>(end - p))) {
        const char* hit = static_cast<const char*>(x);
        const void* before = memrchr(begin, '\n', static_cast<std::size_t>(hit - begin));
        const void* after = std::memchr(hit, '\n', static_cast<std::size_t>(end - hit));
        Span line{before ? static_cast<const char*>(before) + 1 : begin,
                  after ? static_cast<const char*>(after) : end};
        if (line.end > line.begin && line.end[-1] == '\r')
            --line.end;
        Span candidate{};
        if (ExitcodeText(line, candidate)) {
            rest = candidate;
            found = true;
        }
        if (after == nullptr)
            break;
        p = static_cast<const char*>(after) + 1;
    }
    return found;
}

} // namespace

// Only the last exit-code line counts, so the log is searched from its end. A
// line without a text field is skipped: "kv.log" is never truncated, and one
// damaged line must not decide every later run.
int ReadExitCode(const char* fileName, int* exitCode) {
    BlocksBackwards blocks(fileName);
    if (!blocks.IsOpen())
        return -1;
    const char* begin = nullptr;
    const char* end = nullptr;
    Span rest{};
    while (blocks.Next(begin, end)) {
        if (!LastExitcodeLine(begin, end, rest))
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
    BlocksBackwards blocks(fileName);
    if (!blocks.IsOpen())
        return -1;
    const char* begin = nullptr;
    const char* end = nullptr;
    while (blocks.Next(begin, end)) {
        LinesBackwards lines(begin, static_cast<std::size_t>(end - begin));
        Span line{}, code{};
        while (lines.Next(line)) {
            int value = 0;
            if (FieldOf(line, 2, code) && ParseLeadingInt(code.begin, code.end, 0, value) &&
                value > 100)
                return value;
        }
    }
    return -1;
}
