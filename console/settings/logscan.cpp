#include "console/settings/logreaders.h"

#include "console/settings/parsenumber.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Span {
    const char* begin;
    const char* end;
};

// A line too long for one block, known by its place in the file, without its
// line end.
struct LongLine {
    off_t begin;
    off_t end;
};

// Where the bytes of a log come from: a file, or memory.
class LogBytes {
  public:
    virtual ~LogBytes() = default;
    virtual bool IsOpen() const = 0;
    virtual off_t Size() const = 0;
    // size bytes from the place from into to: false on a read error.
    virtual bool ReadAt(off_t from, char* to, std::size_t size) const = 0;
};

class FileLogBytes : public LogBytes {
  public:
    explicit FileLogBytes(const char* fileName) : fd_(open(fileName, O_RDONLY | O_CLOEXEC)) {
        struct stat info {};
        if (fd_ >= 0 && fstat(fd_, &info) == 0)
            size_ = info.st_size;
    }
    ~FileLogBytes() override {
        if (fd_ >= 0)
            close(fd_);
    }
    FileLogBytes(const FileLogBytes&) = delete;
    FileLogBytes& operator=(const FileLogBytes&) = delete;

    bool IsOpen() const override { return fd_ >= 0; }
    off_t Size() const override { return size_; }
    bool ReadAt(off_t from, char* to, std::size_t size) const override {
        for (std::size_t done = 0; done < size;) {
            ssize_t got = pread(fd_, to + done, size - done, from + static_cast<off_t>(done));
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

  private:
    int fd_;
    off_t size_ = 0;
};

class MemoryLogBytes : public LogBytes {
  public:
    explicit MemoryLogBytes(const std::string& text) : text_(text) {}
    bool IsOpen() const override { return true; }
    off_t Size() const override { return static_cast<off_t>(text_.size()); }
    bool ReadAt(off_t from, char* to, std::size_t size) const override {
        std::memcpy(to, text_.data() + from, size);
        return true;
    }

  private:
    const std::string& text_;
};

// The block of the file readers; a line longer than this is read in pieces.
constexpr std::size_t kFileBlock = 1 << 20;
// The smallest block: a search for the word must see it whole in one block.
constexpr std::size_t kSmallestBlock = 16;

// A log read from its end towards its start in blocks of whole lines, so
// that a search for the last matching line reads no more than it must. A line
// longer than a block is handed out by its place instead, and read in pieces:
// the memory used is one block, whatever the lines look like.
class LogFromEnd {
  public:
    LogFromEnd(const LogBytes& bytes, std::size_t blockSize)
        : bytes_(bytes), blockSize_(static_cast<off_t>(std::max(blockSize, kSmallestBlock))),
          block_(new char[static_cast<std::size_t>(blockSize_)]) {
        end_ = bytes_.IsOpen() ? bytes_.Size() : 0;
        more_ = end_ > 0;
    }
    LogFromEnd(const LogFromEnd&) = delete;
    LogFromEnd& operator=(const LogFromEnd&) = delete;

    bool IsOpen() const { return bytes_.IsOpen(); }

    // The next earlier piece: either whole lines in memory, each ending with
    // its line feed except the file's unfinished last line (isLong false), or
    // one long line (isLong true). False at the file's start.
    bool Next(Span& lines, LongLine& line, bool& isLong) {
        if (!more_)
            return false;
        off_t from = end_ > blockSize_ ? end_ - blockSize_ : 0;
        std::size_t size = static_cast<std::size_t>(end_ - from);
        more_ = ReadAt(from, size); // a read error counts as the start of the file
        if (!more_)
            return false;
        const char* data = block_.get();
        const void* feed = std::memchr(data, '\n', size);
        std::size_t head =
            feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1 : size;
        if (from == 0 || head < size) {
            // The bytes before the first line feed belong to a line that
            // starts earlier: the next block ends there.
            if (from == 0)
                head = 0;
            lines = {data + head, data + size};
            isLong = false;
            end_ = from + static_cast<off_t>(head);
            more_ = end_ > 0;
            return true;
        }
        off_t lineEnd = feed ? end_ - 1 : end_;
        if (data[lineEnd - 1 - from] == '\r')
            --lineEnd;
        off_t begin = StartOfLineBefore(from);
        more_ = begin >= 0;
        if (!more_)
            return false;
        line = {begin, lineEnd};
        isLong = true;
        end_ = begin;
        more_ = begin > 0;
        return true;
    }

    // The place of field n (from 1) of a long line split at "|"; false when
    // the line has fewer fields.
    bool FieldOf(const LongLine& line, int n, LongLine& field) {
        int bars = 0;
        off_t begin = n == 1 ? line.begin : -1;
        off_t found = -1;
        Pieces(line.begin, line.end, [&](const char* data, std::size_t size, off_t at) {
            for (const char* p = data; const void* bar = std::memchr(
                                           p, '|', size - static_cast<std::size_t>(p - data));) {
                p = static_cast<const char*>(bar) + 1;
                off_t place = at + (p - 1 - data);
                if (++bars == n - 1) {
                    begin = place + 1;
                } else if (bars == n) {
                    found = place;
                    return false;
                }
            }
            return true;
        });
        if (begin < 0)
            return false;
        field = {begin, found >= 0 ? found : line.end};
        return true;
    }

    // The place of the first occurrence of word in [from, to), or -1.
    off_t Find(off_t from, off_t to, const char* word, std::size_t length) {
        while (to - from >= static_cast<off_t>(length)) {
            std::size_t size = static_cast<std::size_t>(std::min<off_t>(to - from, blockSize_));
            if (!ReadAt(from, size))
                return -1;
            const void* hit = memmem(block_.get(), size, word, length);
            if (hit != nullptr)
                return from + (static_cast<const char*>(hit) - block_.get());
            // The next piece starts early enough to see a word cut at the edge.
            from += static_cast<off_t>(size - length + 1);
        }
        return -1;
    }

    // The integer at the start of [from, to), read a piece at a time.
    bool ParseAt(off_t from, off_t to, int base, int& value) {
        LeadingIntReader reader(base);
        Pieces(from, to, [&](const char* data, std::size_t size, off_t) {
            return reader.Feed(data, data + size);
        });
        return reader.Result(value);
    }

  private:
    bool ReadAt(off_t from, std::size_t size) { return bytes_.ReadAt(from, block_.get(), size); }

    // Hands [from, to) to piece(data, size, place) a block at a time, until
    // piece returns false.
    template <typename Piece> void Pieces(off_t from, off_t to, Piece piece) {
        while (from < to) {
            std::size_t size = static_cast<std::size_t>(std::min<off_t>(to - from, blockSize_));
            if (!ReadAt(from, size) || !piece(block_.get(), size, from))
                return;
            from += static_cast<off_t>(size);
        }
    }

    // Where the line holding the byte before offset starts; -1 on a read error.
    off_t StartOfLineBefore(off_t offset) {
        while (offset > 0) {
            off_t from = offset > blockSize_ ? offset - blockSize_ : 0;
            std::size_t size = static_cast<std::size_t>(offset - from);
            if (!ReadAt(from, size))
                return -1;
            const void* feed = memrchr(block_.get(), '\n', size);
            if (feed != nullptr)
                return from + (static_cast<const char*>(feed) - block_.get()) + 1;
            offset = from;
        }
        return 0;
    }

    const LogBytes& bytes_;
    const off_t blockSize_;
    std::unique_ptr<char[]> block_;
    off_t end_ = 0; // the pieces after it have been handed out
    bool more_ = false;
};

// Walks the lines from the last to the first, each without its line end (a
// carriage return before the line feed included).
class LinesBackwards {
  public:
    explicit LinesBackwards(const Span& lines) : data_(lines.begin), next_(lines.end) {
        if (next_ > data_ && next_[-1] == '\n')
            --next_;
        more_ = lines.end > lines.begin;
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

const char kWord[] = "Exitcode";
constexpr std::size_t kWordLength = sizeof kWord - 1;

// The text one character after "Exitcode" in the text field, if the line
// carries the word there.
bool ExitcodeText(const Span& line, Span& rest) {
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
bool LastExitcodeLine(const Span& lines, Span& rest) {
    bool found = false;
    const char* begin = lines.begin;
    const char* end = lines.end;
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

// The same for a long line: found tells whether it carries the word in its
// text field, and the result whether a number follows.
bool LongExitcode(LogFromEnd& log, const LongLine& line, bool& found, int& value) {
    LongLine text{};
    found = false;
    if (!log.FieldOf(line, 4, text))
        return false;
    off_t word = log.Find(text.begin, text.end, kWord, kWordLength);
    if (word < 0)
        return false;
    found = true;
    off_t after = word + static_cast<off_t>(kWordLength);
    return log.ParseAt(after < text.end ? after + 1 : text.end, text.end, 10, value);
}

// Only the last exit-code line counts, so the log is searched from its end. A
// line without a text field is skipped: "kv.log" is never truncated, and one
// damaged line must not decide every later run.
int ExitCodeOf(const LogBytes& bytes, std::size_t blockSize, int* exitCode) {
    LogFromEnd log(bytes, blockSize);
    if (!log.IsOpen())
        return -1;
    Span lines{}, rest{};
    LongLine line{};
    bool isLong = false;
    while (log.Next(lines, line, isLong)) {
        int value = 0;
        bool found = false;
        bool number = false;
        if (isLong) {
            number = LongExitcode(log, line, found, value);
        } else if (LastExitcodeLine(lines, rest)) {
            found = true;
            number = ParseLeadingInt(rest.begin, rest.end, 10, value);
        }
        if (number)
            *exitCode = value;
        if (found)
            break;
    }
    return *exitCode;
}

// The codes read with automatic base (0x hexadecimal, a leading 0 octal).
int LastErrorCodeOf(const LogBytes& bytes, std::size_t blockSize) {
    LogFromEnd log(bytes, blockSize);
    if (!log.IsOpen())
        return -1;
    Span lines{};
    LongLine line{}, longCode{};
    bool isLong = false;
    while (log.Next(lines, line, isLong)) {
        int value = 0;
        if (isLong) {
            if (log.FieldOf(line, 2, longCode) &&
                log.ParseAt(longCode.begin, longCode.end, 0, value) && value > 100)
                return value;
            continue;
        }
        LinesBackwards backwards(lines);
        Span one{}, code{};
        while (backwards.Next(one)) {
            if (FieldOf(one, 2, code) && ParseLeadingInt(code.begin, code.end, 0, value) &&
                value > 100)
                return value;
        }
    }
    return -1;
}

} // namespace

int ReadExitCode(const char* fileName, int* exitCode) {
    return ExitCodeOf(FileLogBytes(fileName), kFileBlock, exitCode);
}

int LastErrorCode(const char* fileName) {
    return LastErrorCodeOf(FileLogBytes(fileName), kFileBlock);
}

int ReadExitCodeIn(const std::string& log, std::size_t blockSize, int* exitCode) {
    return ExitCodeOf(MemoryLogBytes(log), blockSize, exitCode);
}

int LastErrorCodeIn(const std::string& log, std::size_t blockSize) {
    return LastErrorCodeOf(MemoryLogBytes(log), blockSize);
}
