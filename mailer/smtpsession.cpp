#include "mailer/smtpsession.h"

#include "mailer/mailerror.h"
#include "mailer/smtpauth.h"
#include "mailer/smtpfailure.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>

uint64_t SmtpCloseDrainMs = kNetCloseDrainMs;

int SmtpQuitAfterFailure(BufferedSocket* connection, int failure) {
    const MailErrorEntry* entry = FindMailError(failure);
    bool hadInfo = entry != nullptr && entry->Info.has_value();
    std::string info = hadInfo ? *entry->Info : "";
    SmtpQuit(connection, false);
    return SetMailError(failure, hadInfo ? info.c_str() : nullptr);
}

int SmtpQuit(BufferedSocket* connection, bool skipQuit) {
    BufferedSocketPtr owned(connection, BufferedSocketCloser{SmtpCloseDrainMs});
    char reply[kSmtpReplySize];
    int code = 0;
    if (!skipQuit)
        code = SmtpCommand(connection, "QUIT", reply, sizeof reply, SmtpTimeout);
    return skipQuit ? 0 : SmtpExpect(code, 200, reply);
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

BufferedSocket*
SmtpConnect(const char* server, int port, const char* helo, const MailSendData* data) {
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
    std::string hello = std::string(data->AuthType != nullptr ? "EHLO " : "HELO ") + helo;
    code = SmtpCommand(connection, hello.c_str(), reply, sizeof reply, SmtpTimeout);
    failure = SmtpExpect(code, 200, reply);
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
    if (result != 0)
        return result;
    BufferedSocket* connection = SmtpConnect(server, port, helo, data);
    if (connection == nullptr)
        return GetMailError();
    result = SmtpTransaction(connection, data);
    if (result != 0)
        return SmtpQuitAfterFailure(connection, result);
    SmtpQuit(connection, false);
    return 0;
}
