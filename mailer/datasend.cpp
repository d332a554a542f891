#include "mailer/mailerror.h"
#include "mailer/smtpsession.h"
#include "mailer/textblocks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What goes to the server, gathered and sent in blocks of at least 256 KiB.
class Outgoing {
  public:
    explicit Outgoing(BufferedSocket* connection) : socket_(BufferedSocketHandle(connection)) {
        text_.reserve(kBlock + (1 << 17));
    }
    std::string& Text() { return text_; }
    bool Spill() { return text_.size() < kBlock || Flush(); }
    bool Flush() {
        long sent = NetSend(socket_, text_.data(), text_.size(), 0, SmtpTimeout);
        bool whole = sent == long(text_.size());
        text_.clear();
        return whole;
    }

  private:
    static constexpr size_t kBlock = 1 << 18;
    NetSocket socket_;
    std::string text_;
};

// The data as the server must see it, sent in large blocks: each line ended
// by carriage return and line feed, and in data mode a line that begins
// with a period given another in front.
class DataLines {
  public:
    DataLines(BufferedSocket* connection, bool dataMode)
        : out_(connection), text_(out_.Text()), dataMode_(dataMode) {}
    bool Feed(std::string_view text) {
        const char* at = text.data();
        const char* end = at + text.size();
        while (at < end) {
            if (atLineStart_ && dataMode_ && *at == '.')
                text_ += '.';
            const char* feed = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            const char* stop = feed != nullptr ? feed : end;
            text_.append(at, size_t(stop - at));
            atLineStart_ = feed != nullptr;
            if (feed != nullptr)
                text_ += "\r\n";
            at = feed != nullptr ? feed + 1 : end;
        }
        return out_.Spill();
    }
    // A last line without its line feed still goes out whole; in data mode
    // the end-of-data line follows.
    bool Finish() {
        if (!atLineStart_)
            text_ += "\r\n";
        if (dataMode_)
            text_ += ".\r\n";
        return out_.Flush();
    }

  private:
    Outgoing out_;
    std::string& text_;
    bool dataMode_;
    bool atLineStart_ = true;
};

// The message file holds CR LF line ends only, as the composer writes them:
// its blocks go out as they are, but for a period put before each period
// that begins a line. A base64 part holds no period at all.
class SpoolBlocks {
  public:
    explicit SpoolBlocks(BufferedSocket* connection) : out_(connection), text_(out_.Text()) {}
    bool Feed(const char* block, size_t length) {
        const char* at = block;
        const char* end = block + length;
        for (const char* dot = at; (dot = Next(dot, end, block)) != nullptr; ++dot) {
            text_.append(at, size_t(dot - at));
            text_ += '.';
            at = dot;
        }
        text_.append(at, size_t(end - at));
        atLineStart_ = block[length - 1] == '\n';
        return out_.Spill();
    }
    bool Finish() {
        text_ += atLineStart_ ? ".\r\n" : "\r\n.\r\n";
        return out_.Flush();
    }

  private:
    // The next period from `from` that begins a line, or null.
    const char* Next(const char* from, const char* end, const char* block) const {
        while (from < end) {
            const char* dot = static_cast<const char*>(std::memchr(from, '.', size_t(end - from)));
            if (dot == nullptr)
                return nullptr;
            if (dot == block ? atLineStart_ : dot[-1] == '\n')
                return dot;
            from = dot + 1;
        }
        return nullptr;
    }

    Outgoing out_;
    std::string& text_;
    bool atLineStart_ = true;
};

} // namespace

int SendSpoolAsData(int fd, BufferedSocket* connection) {
    SpoolBlocks blocks(connection);
    std::vector<char> block(1 << 18);
    for (off_t offset = 0;;) {
        ssize_t got = ::pread(fd, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SetMailError(kMailFileOpen, "");
        if (got == 0)
            break;
        offset += got;
        if (!blocks.Feed(block.data(), size_t(got)))
            return SetMailError(kMailSocketTimeout, nullptr);
    }
    if (!blocks.Finish())
        return SetMailError(kMailSocketTimeout, nullptr);
    return 0;
}

int SendFileAsData(const char* path, BufferedSocket* connection, bool dataMode) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SetMailError(kMailFileOpen, path);
    TextBlocks text(fd);
    DataLines lines(connection, dataMode);
    bool sent = true;
    for (std::string_view piece; sent && !(piece = text.Next()).empty();)
        sent = lines.Feed(piece);
    ::close(fd);
    if (!sent || !lines.Finish())
        return SetMailError(kMailSocketTimeout, nullptr);
    return 0;
}
