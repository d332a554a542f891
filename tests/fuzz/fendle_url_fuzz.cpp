// The fetcher's split of a request URL and its port text: any text splits
// without fault into pieces of the URL itself, and a port is either refused or
// a TCP port. A URL the checks of a request accept, directly or through a
// proxy, names a host of at most 64 characters without a slash, a TCP port,
// and holds no control character that could end the request line.

#include "fetcher/requesturl.h"
#include "fetcher/textchecks.h"
#include "fetcher/urlparts.h"
#include "fuzzsupport.h"

#include <string>

namespace {

bool PieceOf(const std::string& url, const std::string& piece) {
    return url.find(piece) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string url(reinterpret_cast<const char*>(data), size);
    UrlParts parts;
    if (SplitUrl(url, parts)) {
        FUZZ_CHECK(PieceOf(url, parts.scheme) && PieceOf(url, parts.host) &&
                   PieceOf(url, parts.port));
        // The path is all that follows the slash that ends the host.
        if (!parts.path.empty())
            FUZZ_CHECK(url.size() > parts.path.size() &&
                       url.compare(url.size() - parts.path.size(), std::string::npos, parts.path) ==
                           0 &&
                       url[url.size() - parts.path.size() - 1] == '/');
        FUZZ_CHECK(parts.hasPort || parts.port.empty());
    }
    int port = ParsePort(url);
    FUZZ_CHECK(port >= -1 && port <= 65535);
    for (bool viaProxy : {false, true}) {
        UrlParts checked;
        int requestPort = 0;
        if (url.find('\0') == std::string::npos &&
            CheckRequestUrl(url.c_str(), viaProxy, checked, requestPort) == nullptr)
            FUZZ_CHECK(!checked.host.empty() && checked.host.size() <= kMaxHostLength &&
                       checked.host.find('/') == std::string::npos && requestPort >= 1 &&
                       requestPort <= 65535 && !HasControlCharacter(url.c_str()));
    }
    return 0;
}
