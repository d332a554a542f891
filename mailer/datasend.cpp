#include "mailer/mailerror.h"
#include "mailer/smtpsession.h"
#include "mailer/textblocks.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The data as the server must see it, sent in large blocks: each line ended
// by carriage return and line feed, and in data mode a line that begins
// with a period given another in front.
class DataLines {
  public:
    DataLines(BufferedSocket* connection, bool dataMode)
        : socket_(BufferedSocketHandle(connection)), dataMode_(dataMode) {
        out_.reserve(kBlock + (1 << 17));
    }
    bool Feed(std::string_view text) {
        const char* at = text.data();
        const char* end = at + text.size();
        while (at < end) {
            if (atLineStart_ && dataMode_ && *at == '.')
                out_ += '.';
            const char* feed = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            const char* stop = feed != nullptr ? feed : end;
            out_.append(at, size_t(stop - at));
            atLineStart_ = feed != nullptr;
            if (feed != nullptr)
                out_ += "\r\n";
            at = feed != nullptr ? feed + 1 : end;
        }
        return out_.size() < kBlock || Flush();
    }
    // A last line without its line feed still goes out whole; in data mode
    // the end-of-data line follows.
    bool Finish() {
        if (!atLineStart_)
            out_ += "\r\n";
        if (dataMode_)
            out_ += ".\r\n";
        return Flush();
    }

  private:
    bool Flush() {
        long sent = NetSend(socket_, out_.data(), out_.size(), 0, SmtpTimeout);
        bool whole = sent == long(out_.size());
        out_.clear();
        return whole;
    }

    static constexpr size_t kBlock = 1 << 18;
    NetSocket socket_;
    bool dataMode_;
    bool atLineStart_ = true;
    std::string out_;
};

} // namespace

int SendSpoolAsData(int fd, BufferedSocket* connection, bool dataMode) {
    TextBlocks text(fd);
    DataLines lines(connection, dataMode);
    for (std::string_view piece; !(piece = text.Next()).empty();)
        if (!lines.Feed(piece))
            return SetMailError(kMailSocketTimeout, nullptr);
    if (!lines.Finish())
        return SetMailError(kMailSocketTimeout, nullptr);
    return 0;
}

int SendFileAsData(const char* path, BufferedSocket* connection, bool dataMode) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SetMailError(kMailFileOpen, path);
    int result = SendSpoolAsData(fd, connection, dataMode);
    ::close(fd);
    return result;
}
