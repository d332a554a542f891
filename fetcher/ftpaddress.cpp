#include "fetcher/ftpaddress.h"

#include "fetcher/fetchoptions.h"
#include "fetcher/requesturl.h"
#include "fetcher/textchecks.h"
#include "fetcher/urlparts.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

bool NameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

} // namespace

bool FtpHostUsable(const char* host) {
    std::string text = host;
    size_t colon = text.find(':');
    std::string name = text.substr(0, colon);
    if (name.empty())
        return false;
    for (char c : name) {
        if (!NameCharacter(c))
            return false;
    }
    return colon == std::string::npos || ParsePort(text.substr(colon + 1)) > 0;
}

bool FtpRequestUsable(const FetchOptions& options) {
    return std::strlen(options.url) <= kMaxUrlLength && FtpHostUsable(options.host) &&
           !HasControlCharacter(options.url) && !HasControlCharacter(options.path) &&
           !HasControlCharacter(options.user) && !HasControlCharacter(options.password);
}
