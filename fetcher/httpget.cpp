/*
 * Carries out one GET. It checks the URL, picks the connect host, port and request target (the
 * proxy or the URL's own server), resolves the host, opens and tunes a socket, sends the request
 * and hands the response to ReceiveResponse. A failing step records its error, closes any socket
 * it opened and makes the request return -1. Get tracks nesting so that only the outermost request
 * binds the credentials.
 */
#include "fetcher/httpclient.h"

#include "fetcher/boundedtext.h"
#include "fetcher/netholds.h"
#include "fetcher/requesturl.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A fixed large receive buffer keeps the sender going while the body is
// written out. A refusal only costs speed.
void TuneReceiveBuffer(int socketHandle) {
    // 4 << 20 asks for 4 MiB; the kernel may set a different size.
    int size = 4 << 20;
    setsockopt(socketHandle, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

} // namespace

// A request made while an answer is being completed follows a redirect: the
// credentials stay bound to the server of the URL the owner asked for.
int64_t HttpClient::Get(const char* url) {
    // Only a call made with no request under way is the owner's own; one nested inside it, from a
    // redirect, sees nesting above zero.
    bool asked = nesting == 0;
    ++nesting;
    int64_t result = Request(url, asked);
    --nesting;
    return result;
}

int64_t HttpClient::Request(const char* url, bool asked) {
    totalReceived = 0;
    UrlParts parts;
    if (!CheckUrl(url, parts) || !ChooseTarget(url, parts))
        return -1;
    // This comes after ChooseTarget has set requestHost and requestPort, so the credentials belong
    // to the URL's server even through a proxy.
    if (asked) {
        credentialHost = requestHost;
        credentialPort = requestPort;
    }
    uint32_t address = 0;
    if (!Resolve(address) || !Connect(address))
        return -1;
    if (!SendText(BuildRequestText()))
        return -1;
    return ReceiveResponse();
}

bool HttpClient::CheckUrl(const char* url, UrlParts& parts) {
    const FetchError* failure = CheckRequestUrl(url, useProxy != 0, parts, requestPort);
    if (failure != nullptr)
        SetError(*failure, 0);
    return failure == nullptr;
}

bool HttpClient::ChooseTarget(const char* url, const UrlParts& parts) {
    // A proxy needs its host set beforehand through SetProxyHost; port then stays as the caller
    // set it.
    if (useProxy && connectHost[0] == '\0') {
        SetError(FetchErrors::kNoProxy, 0);
        return false;
    }
    CopyBounded(requestHost, parts.host.c_str());
    if (useProxy) {
        requestTarget = parts.scheme.empty() ? std::string("http://") + url : std::string(url);
        return true;
    }
    requestTarget = "/" + parts.path;
    CopyBounded(connectHost, requestHost);
    // A host too long for the field cannot be a dotted IPv4 address, so the fallback is left
    // empty.
    if (!CopyBounded(numericAddress, requestHost))
        numericAddress[0] = '\0';
    port = requestPort;
    return true;
}

bool HttpClient::Resolve(uint32_t& address) {
    int lookupError = kNetworkNotStarted;
    if (NetStarted()) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        lookupError = getaddrinfo(connectHost, nullptr, &hints, &found);
        if (lookupError == 0) {
            address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
            freeaddrinfo(found);
            return true;
        }
        in_addr numeric{};
        // When the name lookup fails, a dotted address kept in numericAddress is used instead.
        if (numericAddress[0] != '\0' && inet_aton(numericAddress, &numeric) != 0) {
            address = numeric.s_addr;
            return true;
        }
    }
    SetError(FetchErrors::kResolveHost, lookupError);
    return false;
}

bool HttpClient::Connect(uint32_t address) {
    socketHandle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0) {
        SetError(FetchErrors::kSocket, -1);
        return false;
    }
    if (!SetSocketOptions())
        return false;
    TuneReceiveBuffer(socketHandle);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = address;
    if (connect(socketHandle, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        int error = errno;
        CloseSocket();
        SetError(FetchErrors::kConnect, error);
        return false;
    }
    return true;
}

bool HttpClient::SetSocketOptions() {
    // Linger on with zero time makes close reset the connection at once instead of draining it.
    linger hardClose{1, 0};
    // Milliseconds are split into seconds and microseconds: 2500 gives {2, 500000}.
    timeval receive{receiveTimeout / 1000, (receiveTimeout % 1000) * 1000};
    timeval send{sendTimeout / 1000, (sendTimeout % 1000) * 1000};
    struct Option {
        int name;
        const void* value;
        socklen_t size;
        FetchError failure;
    } options[] = {
        {SO_LINGER, &hardClose, sizeof hardClose, FetchErrors::kSetLinger},
        {SO_RCVTIMEO, &receive, sizeof receive, FetchErrors::kSetReceiveTimeout},
        {SO_SNDTIMEO, &send, sizeof send, FetchErrors::kSetSendTimeout},
    };
    for (const Option& option : options) {
        if (setsockopt(socketHandle, SOL_SOCKET, option.name, option.value, option.size) != 0) {
            int error = errno;
            CloseSocket();
            SetError(option.failure, error);
            return false;
        }
    }
    return true;
}

bool HttpClient::SendText(const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        // send may take only part of the text, and the loop resumes after it. MSG_NOSIGNAL turns a
        // closed peer into an error return instead of a SIGPIPE.
        ssize_t n = send(socketHandle, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            int error = errno;
            CloseSocket();
            SetError(FetchErrors::kSend, error);
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

void HttpClient::CloseSocket() {
    if (socketHandle >= 0)
        close(socketHandle);
    socketHandle = -1;
}
