#include "mailer/mailerror.h"
#include "mailer/nettick.h"
#include "mailer/smtpsession.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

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

// Appends the text, cut at size - 1.
void StoreReplyText(char* reply, size_t size, size_t* used, const char* text) {
    size_t length = std::min(std::strlen(text), size - 1 - *used);
    std::memcpy(reply + *used, text, length);
    *used += length;
    reply[*used] = '\0';
}

int ExchangeLost() {
    SetMailError(kMailSocketTimeout, nullptr);
    return kSmtpExchangeFailed;
}

int ReplyTooLong() {
    std::string info = "Reply too long: over " + std::to_string(kSmtpReplyLineLimit) + " lines";
    SetMailError(kMailWrongResponse, info.c_str());
    return kSmtpExchangeFailed;
}

} // namespace

int SmtpReadReply(BufferedSocket* connection, char* reply, size_t size, int timeout) {
    // The whole reply, not only each line, is bounded: a peer that sends
    // continuation lines for ever must not hold the sender. A line longer
    // than the line buffer comes in pieces; each counts against the bound.
    const uint64_t limitMs = uint64_t(timeout) * 1000;
    const uint64_t start = NetTickMs();
    char line[1023];
    size_t used = 0;
    reply[0] = '\0';
    int code = 0;
    bool goesOn = false; // the line is a continuation line
    bool inLine = false; // the last piece filled the buffer: the line goes on
    for (int count = 0;; ++count) {
        uint64_t spent = NetTickMs() - start;
        if (timeout > 0 && spent >= limitMs)
            return ExchangeLost();
        if (count >= kSmtpReplyLineLimit)
            return ReplyTooLong();
        int left = timeout > 0 ? static_cast<int>((limitMs - spent + 999) / 1000) : 0;
        if (ReadSocketLine(connection, line, sizeof line, left) == nullptr)
            return ExchangeLost();
        bool first = !inLine;
        inLine = std::strlen(line) == sizeof line - 1;
        StoreReplyText(reply, size, &used, first && count > 0 ? "\r\n" : "");
        StoreReplyText(reply, size, &used, line);
        if (first) {
            code = ParseReplyCode(line);
            if (code == kSmtpExchangeFailed)
                return code;
            goesOn = IsContinuationLine(line);
        }
        if (!inLine && !goesOn)
            return code;
    }
}

int SmtpCommand(
    BufferedSocket* connection, const char* command, char* reply, size_t size, int timeout) {
    if (WriteSocketLine(connection, command, timeout) < 0)
        return ExchangeLost();
    return SmtpReadReply(connection, reply, size, timeout);
}
