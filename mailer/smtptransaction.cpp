#include "mailer/compose.h"
#include "mailer/mailerror.h"
#include "mailer/smtpsession.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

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

// The message file has no name from the moment it is opened: nothing of it
// stays on the disk, however the run ends.
class Spool {
  public:
    Spool() {
        int fd = OpenSpoolFile();
        file_ = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
        if (file_ == nullptr && fd >= 0)
            ::close(fd);
        if (file_ != nullptr)
            std::setvbuf(file_, nullptr, _IOFBF, 1 << 18);
    }
    ~Spool() {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    FILE* File() const { return file_; }

  private:
    FILE* file_;
};

int Compose(const Spool& spool, const MailSendData* data, bool eightBitOk, MessageForm* form) {
    if (spool.File() == nullptr)
        return SetMailError(kMailFileCreate, "");
    return ComposeInto(spool.File(), SpoolFolder().c_str(), data, eightBitOk, form);
}

} // namespace

int SmtpTransaction(BufferedSocket* connection, const MailSendData* data, bool eightBitOk) {
    Spool spool;
    MessageForm form;
    int result = Compose(spool, data, eightBitOk, &form);
    std::string from = std::string("MAIL FROM:<") + data->From + ">";
    if (result == 0)
        result = Exchange(connection, form.EightBit ? from + " BODY=8BITMIME" : from, 200);
    if (result == 0)
        result = SendRecipients(connection, data->To);
    if (result == 0)
        result = SendRecipients(connection, data->Cc);
    if (result == 0)
        result = Exchange(connection, "DATA", 300);
    if (result == 0)
        result = SendSpoolAsData(fileno(spool.File()), connection);
    if (result != 0)
        return result;
    char reply[kSmtpReplySize];
    int code = SmtpReadReply(connection, reply, sizeof reply, SmtpTimeout);
    return SmtpExpect(code, 200, reply);
}
