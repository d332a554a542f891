#include "mailer/compose.h"
#include "mailer/mailerror.h"
#include "mailer/smtpsession.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The message file goes when the transaction ends, on every path.
class TempFileGuard {
  public:
    explicit TempFileGuard(const char* path) : path_(path) {}
    ~TempFileGuard() { Delete(); }
    void Delete() {
        if (path_[0] != '\0')
            ::unlink(path_);
        path_ = "";
    }

  private:
    const char* path_;
};

int Exchange(BufferedSocket* connection, const std::string& command, int classBase) {
    char reply[kSmtpReplySize];
    int code = SmtpCommand(connection, command.c_str(), reply, sizeof reply, SmtpTimeout);
    return SmtpExpect(code, classBase, reply);
}

int SendRecipients(BufferedSocket* connection, const char* const* list) {
    for (size_t i = 0; list != nullptr && list[i] != nullptr; ++i) {
        int result = Exchange(connection, std::string("RCPT TO:<") + list[i] + ">", 200);
        if (result != 0)
            return result;
    }
    return 0;
}

// Lines gathered into pieces of NetChunkSize bytes: one send per piece rather
// than per line; the peer sees the same bytes.
class LineBatch {
  public:
    explicit LineBatch(BufferedSocket* connection) : connection_(connection) {}
    bool Add(const char* line, size_t length) {
        if (used_ + length + 2 > sizeof buffer_ && !Flush())
            return false;
        std::memcpy(buffer_ + used_, line, length);
        std::memcpy(buffer_ + used_ + length, "\r\n", 2);
        used_ += length + 2;
        return true;
    }
    bool Flush() {
        long sent = NetSendData(BufferedSocketHandle(connection_), buffer_, used_, 0, SmtpTimeout);
        bool whole = sent == long(used_);
        used_ = 0;
        return whole;
    }

  private:
    BufferedSocket* connection_;
    char buffer_[4096];
    size_t used_ = 0;
};

} // namespace

char* ReadFileLine(TextReader* file, char* buffer, int size, size_t* length) {
    *length = file->ReadLine(buffer, size);
    if (*length == 0)
        return nullptr;
    if (buffer[*length - 1] == '\n')
        buffer[--*length] = '\0';
    else if (*length == size_t(size - 1))
        file->SkipLineFeed(); // a line that just fills the buffer is still one line
    return buffer;
}

int SendFileAsData(const char* path, BufferedSocket* connection, bool dataMode) {
    TextReader file;
    if (!file.Open(path))
        return SetMailError(kMailFileOpen, path);
    LineBatch batch(connection);
    char line[1024];
    size_t length;
    // By length, not as C strings: a body may hold NUL bytes.
    while (ReadFileLine(&file, line + 1, 1023, &length) != nullptr) {
        char* start = line + 1;
        if (dataMode && length > 0 && *start == '.') {
            *--start = '.';
            ++length;
        }
        if (!batch.Add(start, length))
            return SetMailError(kMailSocketTimeout, nullptr);
    }
    file.Close();
    if ((dataMode && !batch.Add(".", 1)) || !batch.Flush())
        return SetMailError(kMailSocketTimeout, nullptr);
    return 0;
}

int SmtpTransaction(BufferedSocket* connection, const MailSendData* data) {
    char path[kTempPathSize];
    MakeTempFileName(path);
    TempFileGuard guard(path);
    int result = ComposeMessage(path, data);
    if (result == 0)
        result = Exchange(connection, std::string("MAIL FROM:<") + data->From + ">", 200);
    if (result == 0)
        result = SendRecipients(connection, data->To);
    if (result == 0)
        result = SendRecipients(connection, data->Cc);
    if (result == 0)
        result = Exchange(connection, "DATA", 300);
    if (result == 0)
        result = SendFileAsData(path, connection, true);
    if (result != 0)
        return result;
    guard.Delete();
    char reply[kSmtpReplySize];
    int code = SmtpReadReply(connection, reply, sizeof reply, SmtpTimeout);
    return SmtpExpect(code, 200, reply);
}
