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

uint64_t SmtpCloseDrainMs = kNetCloseDrainMs;

namespace {

// After a time-out the peer is taken for gone: QUIT is still sent, but its
// reply and the close wait only this long.
constexpr int kQuitAfterTimeoutSeconds = 2;
constexpr uint64_t kDrainAfterTimeoutMs = 1000;

int Quit(BufferedSocket* connection, int timeout, uint64_t drainMs) {
    BufferedSocketPtr owned(connection, BufferedSocketCloser{drainMs});
    char reply[kSmtpReplySize];
    int code = SmtpCommand(connection, "QUIT", reply, sizeof reply, timeout);
    return SmtpExpect(code, 200, reply);
}

} // namespace

int SmtpQuitAfterFailure(BufferedSocket* connection, int failure) {
    const MailErrorEntry* entry = FindMailError(failure);
    bool hadInfo = entry != nullptr && entry->Info.has_value();
    std::string info = hadInfo ? *entry->Info : "";
    if (failure == kMailSocketTimeout)
        Quit(connection,
             std::min(SmtpTimeout, kQuitAfterTimeoutSeconds),
             std::min(SmtpCloseDrainMs, kDrainAfterTimeoutMs));
    else
        SmtpQuit(connection, false);
    return SetMailError(failure, hadInfo ? info.c_str() : nullptr);
}

int SmtpCloseInData(BufferedSocket* connection, int failure) {
    BufferedSocketPtr owned(connection,
                            BufferedSocketCloser{std::min(SmtpCloseDrainMs, kDrainAfterTimeoutMs)});
    return failure;
}

int SmtpQuit(BufferedSocket* connection, bool skipQuit) {
    if (!skipQuit)
        return Quit(connection, SmtpTimeout, SmtpCloseDrainMs);
    BufferedSocketPtr owned(connection, BufferedSocketCloser{SmtpCloseDrainMs});
    return 0;
}

namespace {

// A connected, buffered socket, or null with 302, 315 or 317 set.
BufferedSocket* OpenConnection(const char* server, int port) {
    uint32_t address;
    if (!NetResolveHost(server, &address)) {
        SetMailError(kMailBadServerAddress, server);
        return nullptr;
    }
    NetSocket s = NetCreateSocket(AF_INET, SOCK_STREAM, 0);
    if (s == kNoSocket) {
        SetMailError(kMailSocketTimeout, nullptr);
        return nullptr;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port)); // the port modulo 65536
    to.sin_addr.s_addr = address;
    if (NetConnect(s, reinterpret_cast<sockaddr*>(&to), sizeof to, SmtpTimeout) != 0) {
        NetCloseSocket(s, 1);
        SetMailError(kMailSocketTimeout, nullptr);
        return nullptr;
    }
    BufferedSocket* connection = AttachBufferedSocket(s, 4096);
    if (connection == nullptr) {
        NetCloseSocket(s, 1);
        SetMailError(kMailNoMemory, nullptr);
    }
    return connection;
}

} // namespace

namespace {

// An EHLO reply line "250-8BITMIME" or "250 8BITMIME", in any case.
bool Offers(const char* reply, const char* keyword) {
    const size_t length = std::strlen(keyword);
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
              bool askEightBit) {
    char reply[kSmtpReplySize];
    bool extended = data->AuthType != nullptr || askEightBit;
    std::string hello = std::string(extended ? "EHLO " : "HELO ") + helo;
    int code = SmtpCommand(connection, hello.c_str(), reply, sizeof reply, SmtpTimeout);
    if (extended && data->AuthType == nullptr && code >= 500 && code < 600) {
        hello = std::string("HELO ") + helo;
        code = SmtpCommand(connection, hello.c_str(), reply, sizeof reply, SmtpTimeout);
        extended = false;
    }
    int failure = SmtpExpect(code, 200, reply);
    if (failure == 0 && extended && offers != nullptr)
        offers->EightBitMime = Offers(reply, "8BITMIME");
    return failure;
}

} // namespace

BufferedSocket* SmtpConnect(const char* server,
                            int port,
                            const char* helo,
                            const MailSendData* data,
                            SmtpOffers* offers,
                            bool askEightBit) {
    BufferedSocket* connection = OpenConnection(server, port);
    if (connection == nullptr)
        return nullptr;
    char reply[kSmtpReplySize];
    int code = SmtpReadReply(connection, reply, sizeof reply, SmtpTimeout);
    int failure = SmtpExpect(code, 200, reply);
    if (failure != 0) {
        SmtpQuit(connection, true);
        SetMailError(failure, nullptr);
        return nullptr;
    }
    failure = Introduce(connection, helo, data, offers, askEightBit);
    if (failure == 0)
        failure = SmtpAuthenticate(connection, data);
    if (failure != 0) {
        SmtpQuitAfterFailure(connection, failure);
        return nullptr;
    }
    return connection;
}

int SmtpSendMessage(const char* server, int port, const char* helo, const MailSendData* data) {
    int result = CheckMailSendData(data);
    if (result == 0)
        result = CheckMailValues(data, helo);
    if (result != 0)
        return result;
    // A body that cannot be read is reported after the introduction.
    MessagePlan plan;
    int planned = PlanMessage(data, &plan);
    bool askEightBit =
        planned == 0 && plan.Shape.Kind != TextKind::kAscii && FitsAsItIs(plan.Shape, true);
    SmtpOffers offers;
    BufferedSocket* connection = SmtpConnect(server, port, helo, data, &offers, askEightBit);
    if (connection == nullptr)
        return GetMailError();
    if (planned != 0)
        return SmtpQuitAfterFailure(connection, planned);
    bool unfinished = false;
    result = SmtpTransaction(connection, data, plan, offers.EightBitMime, &unfinished);
    if (result != 0)
        return unfinished ? SmtpCloseInData(connection, result)
                          : SmtpQuitAfterFailure(connection, result);
    SmtpQuit(connection, false);
    return 0;
}
