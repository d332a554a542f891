/*
 * Runs one SMTP delivery from connect to close. SmtpSendMessage checks the data and plans the
 * message, then calls SmtpConnect (open, greeting, EHLO or HELO, authentication), runs the
 * transaction and ends with QUIT. A failing step closes the connection in one of two ways:
 * SmtpQuitAfterFailure sends QUIT and keeps the failure's code and info, while SmtpCloseInData
 * drops the connection inside the data. The connection's deleter drains on close, so moving the
 * pointer away or resetting it is what closes it.
 */
#include "mailer/smtpsession.h"

#include "mailer/mailerror.h"
#include "mailer/mailvalues.h"
#include "mailer/smtpauth.h"
#include "mailer/smtpfailure.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <strings.h>
#include <utility>

namespace {

// After a time-out the peer is taken for gone: QUIT is still sent, but its
// reply and the close wait only this long.
constexpr int kQuitAfterTimeoutSeconds = 2;
constexpr uint64_t kDrainAfterTimeoutMs = 1000;

void ShortenDrain(BufferedSocketPtr& connection) {
    // The drain lives in the pointer's deleter, so changing it here sets how long the later close
    // waits; it only ever shrinks, never above the limits' value.
    uint64_t& drainMs = connection.get_deleter().DrainMs;
    drainMs = std::min(drainMs, kDrainAfterTimeoutMs);
}

int Quit(BufferedSocketPtr connection, int timeout) {
    char reply[kSmtpReplySize];
    int code = SmtpCommand(connection.get(), "QUIT", reply, sizeof reply, timeout);
    return SmtpExpect(code, 200, reply);
}

} // namespace

int SmtpQuitAfterFailure(BufferedSocketPtr connection, int failure, int timeout) {
    const MailErrorEntry* entry = FindMailError(failure);
    // QUIT and its reply may set a new last error, so the failure's info is copied first and set
    // again at the end.
    bool hadInfo = entry != nullptr && entry->Info.has_value();
    std::string info = hadInfo ? *entry->Info : "";
    // After a time-out QUIT waits at most 2 seconds, min(45, 2) with the default limit, and the
    // close drains at most 1000 ms.
    if (failure == kMailSocketTimeout) {
        ShortenDrain(connection);
        Quit(std::move(connection), std::min(timeout, kQuitAfterTimeoutSeconds));
    } else
        SmtpQuit(std::move(connection), false, timeout);
    return SetMailError(failure, hadInfo ? info.c_str() : nullptr);
}

int SmtpCloseInData(BufferedSocketPtr connection, int failure) {
    ShortenDrain(connection);
    // Resetting closes at once through the deleter with the shortened drain; neither the
    // end-of-data line nor QUIT is sent.
    connection.reset();
    return failure;
}

int SmtpQuit(BufferedSocketPtr connection, bool skipQuit, int timeout) {
    if (!skipQuit)
        return Quit(std::move(connection), timeout);
    connection.reset();
    return 0;
}

namespace {

// A connected, buffered socket that closes with the limits' drain, or null
// with 302, 315 or 317 set.
BufferedSocketPtr OpenConnection(const char* server, int port, const SmtpLimits& limits) {
    uint32_t address;
    if (!NetResolveHost(server, &address)) {
        SetMailError(kMailBadServerAddress, server);
        return nullptr;
    }
    // The hold owns the raw socket until Release, which comes only after the buffered socket has
    // been attached.
    NetSocketHold s(NetConnectAddress(address, port, limits.SmtpTimeout));
    if (s.Get() == kNoSocket) {
        SetMailError(kMailSocketTimeout, nullptr);
        return nullptr;
    }
    BufferedSocketPtr connection(AttachBufferedSocket(s.Get(), 4096),
                                 BufferedSocketCloser{limits.CloseDrainMs});
    if (connection == nullptr) {
        SetMailError(kMailNoMemory, nullptr);
        return nullptr;
    }
    s.Release();
    return connection;
}

} // namespace

namespace {

// An EHLO reply line "250-8BITMIME" or "250 8BITMIME", in any case.
bool Offers(const char* reply, const char* keyword) {
    const size_t length = std::strlen(keyword);
    // Walks the reply line by line on CR LF and skips each line's 4-byte prefix such as "250-";
    // the keyword must be followed by the end, a blank or CR, so "8BITMIME" matches "250
    // 8BITMIME\r\n" but "8BIT" does not.
    for (const char* line = reply; *line != '\0';) {
        if (std::strlen(line) > 4 && ::strncasecmp(line + 4, keyword, length) == 0 &&
            (line[4 + length] == '\0' || line[4 + length] == ' ' || line[4 + length] == '\r'))
            return true;
        const char* next = std::strstr(line, "\r\n");
        if (next == nullptr)
            break;
        line = next + 2;
    }
    return false;
}

// EHLO, or HELO where no extension is needed. Without authentication a
// server that does not know EHLO is greeted again with HELO (RFC 5321 4.1.4).
int Introduce(BufferedSocket* connection,
              const char* helo,
              const MailSendData* data,
              SmtpOffers* offers,
              bool askEightBit,
              int timeout) {
    char reply[kSmtpReplySize];
    bool extended = data->AuthType != nullptr || askEightBit;
    std::string hello = std::string(extended ? "EHLO " : "HELO ") + helo;
    int code = SmtpCommand(connection, hello.c_str(), reply, sizeof reply, timeout);
    // The HELO retry is taken only on a 5xx reply and only when no authentication is asked, since
    // AUTH needs EHLO; the offers are then left untouched.
    if (extended && data->AuthType == nullptr && code >= 500 && code < 600) {
        hello = std::string("HELO ") + helo;
        code = SmtpCommand(connection, hello.c_str(), reply, sizeof reply, timeout);
        extended = false;
    }
    int failure = SmtpExpect(code, 200, reply);
    if (failure == 0 && extended && offers != nullptr)
        offers->EightBitMime = Offers(reply, "8BITMIME");
    return failure;
}

} // namespace

BufferedSocketPtr SmtpConnect(const char* server,
                              int port,
                              const char* helo,
                              const MailSendData* data,
                              const SmtpLimits& limits,
                              SmtpOffers* offers,
                              bool askEightBit) {
    BufferedSocketPtr connection = OpenConnection(server, port, limits);
    if (connection == nullptr)
        return nullptr;
    const int timeout = limits.SmtpTimeout;
    char reply[kSmtpReplySize];
    // The server's greeting must be 2xx; when it is not, the connection is closed without QUIT.
    int code = SmtpReadReply(connection.get(), reply, sizeof reply, timeout);
    int failure = SmtpExpect(code, 200, reply);
    if (failure != 0) {
        SmtpQuit(std::move(connection), true, timeout);
        SetMailError(failure, nullptr);
        return nullptr;
    }
    failure = Introduce(connection.get(), helo, data, offers, askEightBit, timeout);
    if (failure == 0)
        failure = SmtpAuthenticate(connection.get(), data, timeout);
    if (failure != 0) {
        SmtpQuitAfterFailure(std::move(connection), failure, timeout);
        return nullptr;
    }
    return connection;
}

int SmtpSendMessage(const char* server,
                    int port,
                    const char* helo,
                    const MailSendData* data,
                    const SmtpLimits& limits) {
    int result = CheckMailSendData(data);
    if (result == 0)
        result = CheckMailValues(data, helo);
    if (result != 0)
        return result;
    // A body that cannot be read is reported after the introduction.
    MessagePlan plan;
    int planned = PlanMessage(data, &plan);
    // 8BITMIME is asked for only when the plan succeeded, the text is not plain ASCII and
    // FitsAsItIs allows sending it unchanged.
    bool askEightBit =
        planned == 0 && plan.Shape.Kind != TextKind::kAscii && FitsAsItIs(plan.Shape, true);
    SmtpOffers offers;
    BufferedSocketPtr connection =
        SmtpConnect(server, port, helo, data, limits, &offers, askEightBit);
    if (connection == nullptr)
        return GetMailError();
    const int timeout = limits.SmtpTimeout;
    // A failed plan is reported only now, after the introduction, and the session is ended with
    // QUIT.
    if (planned != 0)
        return SmtpQuitAfterFailure(std::move(connection), planned, timeout);
    bool unfinished = false;
    result =
        SmtpTransaction(connection.get(), data, plan, offers.EightBitMime, &unfinished, timeout);
    if (result != 0)
        return unfinished ? SmtpCloseInData(std::move(connection), result)
                          : SmtpQuitAfterFailure(std::move(connection), result, timeout);
    // The final reply to the message was already 2xx, so the QUIT result does not change the
    // outcome.
    SmtpQuit(std::move(connection), false, timeout);
    return 0;
}
