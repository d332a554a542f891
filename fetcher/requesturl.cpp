#include "fetcher/requesturl.h"

#include "fetcher/textchecks.h"

#include <cstring>
#include <strings.h>

namespace {

// Plain HTTP directly; through a proxy also FTP, which the proxy fetches. An
// https address is never fetched without its protection.
bool SchemeServed(const std::string& scheme, bool viaProxy) {
    return scheme.empty() || strcasecmp(scheme.c_str(), "http") == 0 ||
           (viaProxy && strcasecmp(scheme.c_str(), "ftp") == 0);
}

} // namespace

const FetchError* CheckRequestUrl(const char* url, bool viaProxy, UrlParts& parts, int& port) {
    if (url == nullptr || *url == '\0')
        return &FetchErrors::kUrlIsNothing;
    if (std::strlen(url) > kMaxUrlLength)
        return &FetchErrors::kUrlTooLong;
    if (HasControlCharacter(url))
        return &FetchErrors::kControlCharacter;
    if (!SplitUrl(url, parts))
        return &FetchErrors::kProtoParse;
    if (!SchemeServed(parts.scheme, viaProxy))
        return &FetchErrors::kProtocolNotSupported;
    // "http:///x" names no host (RFC 9110, section 4.2.1), though the split
    // takes its third slash into the host.
    if (parts.host.empty() || parts.host.size() > kMaxHostLength ||
        parts.host.find('/') != std::string::npos)
        return &FetchErrors::kBadHost;
    port = parts.hasPort ? ParsePort(parts.port) : 80;
    if (port < 0)
        return &FetchErrors::kBadPort;
    return nullptr;
}
