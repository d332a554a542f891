#include "mailer/mailerror.h"
#include "mailer/nettick.h"
#include "mailer/smtpsession.h"

#include <climits>
#include <cstring>

int SmtpTimeout = 45;

int ParseReplyCode(const char* line) {
    if (line[0] < '0' || line[0] > '9') {
        SetMailError(kMailWrongResponse, line);
        return kSmtpExchangeFailed;
    }
    // Only the first 63 digits count; a code that large stays out of every class.
    long long value = 0;
    for (int i = 0; i < 63 && line[i] >= '0' && line[i] <= '9'; ++i)
        if (value < INT_MAX)
            value = value * 10 + (line[i] - '0');
    return value < INT_MAX ? static_cast<int>(value) : INT_MAX;
}

bool IsContinuationLine(const char* line) {
    return std::strlen(line) > 3 && line[3] == '-';
}

bool IsReplyInRange(int code, int classBase) {
    return code >= classBase && code < classBase + 100;
}

int SmtpExpect(int code, int classBase, const char* reply) {
    if (code == kSmtpExchangeFailed)
        return GetMailError();
    if (IsReplyInRange(code, classBase))
        return 0;
    return SetMailError(kMailServerError, reply);
}

namespace {

// Appends the line after "\r\n" when it is not the first; cut at size - 1.
void StoreReplyLine(char* reply, size_t size, size_t* used, const char* line, bool first) {
    const char* parts[2] = {first ? "" : "\r\n", line};
    for (const char* part : parts) {
        size_t room = size - 1 - *used;
        size_t length = std::strlen(part);
        if (length > room)
            length = room;
        std::memcpy(reply + *used, part, length);
        *used += length;
    }
    reply[*used] = '\0';
}

int ExchangeLost() {
    SetMailError(kMailSocketTimeout, nullptr);
    return kSmtpExchangeFailed;
}

} // namespace

int SmtpReadReply(BufferedSocket* connection, char* reply, size_t size, int timeout) {
    // The whole reply, not only each line, is bounded: a peer that sends
    // continuation lines for ever must not hold the sender.
    const uint64_t limitMs = uint64_t(timeout) * 1000;
    const uint64_t start = NetTickMs();
    char line[1023];
    size_t used = 0;
    reply[0] = '\0';
    for (int count = 0;; ++count) {
        uint64_t spent = NetTickMs() - start;
        if (count >= kSmtpReplyLineLimit || (timeout > 0 && spent >= limitMs))
            return ExchangeLost();
        int left = timeout > 0 ? static_cast<int>((limitMs - spent + 999) / 1000) : 0;
        if (ReadSocketLine(connection, line, sizeof line, left) == nullptr)
            return ExchangeLost();
        StoreReplyLine(reply, size, &used, line, count == 0);
        int code = ParseReplyCode(line);
        if (code == kSmtpExchangeFailed || !IsContinuationLine(line))
            return code;
    }
}

int SmtpCommand(
    BufferedSocket* connection, const char* command, char* reply, size_t size, int timeout) {
    if (WriteSocketLine(connection, command, timeout) < 0)
        return ExchangeLost();
    return SmtpReadReply(connection, reply, size, timeout);
}
