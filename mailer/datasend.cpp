#include "mailer/mailerror.h"
#include "mailer/smtpsession.h"
#include "mailer/textblocks.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// What goes to the server, gathered and sent in blocks of at least 256 KiB.
class Outgoing {
  public:
    Outgoing(BufferedSocket* connection, int timeout)
        : socket_(BufferedSocketHandle(connection)), timeout_(timeout) {
        text_.reserve(kBlock + (1 << 17));
    }
    std::string& Text() { return text_; }
    bool Spill() { return text_.size() < kBlock || Flush(); }
    bool Flush() {
        long sent = NetSend(socket_, text_.data(), text_.size(), 0, timeout_);
        bool whole = sent == long(text_.size());
        text_.clear();
        return whole;
    }
    // A large piece goes from where it is, after what was gathered before it.
    bool Send(const char* piece, size_t length) {
        if (!text_.empty() && !Flush())
            return false;
        return NetSend(socket_, piece, length, 0, timeout_) == long(length);
    }
    static constexpr size_t kDirect = 1 << 15;

  private:
    static constexpr size_t kBlock = 1 << 18;
    NetSocket socket_;
    int timeout_;
    std::string text_;
};

// The data as the server must see it, sent in large blocks: each line ended
// by carriage return and line feed, and in data mode a line that begins
// with a period given another in front.
class DataLines {
  public:
    DataLines(BufferedSocket* connection, bool dataMode, int timeout)
        : out_(connection, timeout), text_(out_.Text()), dataMode_(dataMode) {}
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

// The message as the composer writes it holds CR LF line ends only: its
// pieces go out as they are, but for a period put before each period that
// begins a line. A base64 part holds no period at all.
class DotStuffed {
  public:
    DotStuffed(BufferedSocket* connection, int timeout)
        : out_(connection, timeout), text_(out_.Text()) {}
    bool Write(const char* piece, size_t length) {
        if (failed_ || length == 0)
            return !failed_;
        const char* at = piece;
        const char* end = piece + length;
        const char* dot = Next(at, end, piece);
        bool direct = dot == nullptr && length >= Outgoing::kDirect;
        for (; dot != nullptr; dot = Next(dot + 1, end, piece)) {
            text_.append(at, size_t(dot - at));
            text_ += '.';
            at = dot;
        }
        if (!direct)
            text_.append(at, size_t(end - at));
        atLineStart_ = piece[length - 1] == '\n';
        failed_ = direct ? !out_.Send(piece, length) : !out_.Spill();
        return !failed_;
    }
    bool Finish() {
        text_ += atLineStart_ ? ".\r\n" : "\r\n.\r\n";
        return !failed_ && out_.Flush();
    }
    bool Failed() const { return failed_; }

  private:
    // The next period from `from` that begins a line, or null.
    const char* Next(const char* from, const char* end, const char* piece) const {
        while (from < end) {
            const char* dot = static_cast<const char*>(std::memchr(from, '.', size_t(end - from)));
            if (dot == nullptr)
                return nullptr;
            if (dot == piece ? atLineStart_ : dot[-1] == '\n')
                return dot;
            from = dot + 1;
        }
        return nullptr;
    }

    Outgoing out_;
    std::string& text_;
    bool atLineStart_ = true;
    bool failed_ = false;
};

ssize_t WriteToData(void* stream, const char* piece, size_t length) {
    return static_cast<DotStuffed*>(stream)->Write(piece, length) ? ssize_t(length) : -1;
}

} // namespace

int SendMessageAsData(BufferedSocket* connection,
                      const MailSendData* data,
                      const MessagePlan& plan,
                      const BodyForm& form,
                      int timeout) {
    DotStuffed stream(connection, timeout);
    // The composer writes into a stream whose writes go straight to the data.
    FILE* file =
        ::fopencookie(&stream, "w", cookie_io_functions_t{nullptr, WriteToData, nullptr, nullptr});
    if (file == nullptr)
        return SetMailError(kMailNoMemory, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0);
    bool written = WriteMessage(file, data, plan, form);
    std::fclose(file);
    if (stream.Failed())
        return SetMailError(kMailSocketTimeout, nullptr);
    if (!written)
        return SetMailError(kMailFileOpen, data->BodyFile);
    if (!stream.Finish())
        return SetMailError(kMailSocketTimeout, nullptr);
    return 0;
}

int SendFileAsData(const char* path, BufferedSocket* connection, bool dataMode, int timeout) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SetMailError(kMailFileOpen, path);
    TextBlocks text(fd);
    DataLines lines(connection, dataMode, timeout);
    bool sent = true;
    for (std::string_view piece; sent && !(piece = text.Next()).empty();)
        sent = lines.Feed(piece);
    ::close(fd);
    if (!sent || !lines.Finish())
        return SetMailError(kMailSocketTimeout, nullptr);
    return 0;
}
