#include "fetcher/fetchoptions.h"

#include "fetcher/boundedtext.h"
#include "fetcher/textchecks.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

const int kDefaultProxyPort = 8080;
const size_t kMaxLocalName = 1023;

// The piece number n (from 0) of text split at ":" and "/", separators in a
// row counting as one.
std::string Piece(const char* text, int n) {
    const char* separators = ":/";
    const char* p = text + std::strspn(text, separators);
    for (; *p != '\0'; --n) {
        size_t length = std::strcspn(p, separators);
        if (n == 0)
            return std::string(p, length);
        p += length;
        p += std::strspn(p, separators);
    }
    return "";
}

// A user or password of a URL with its %XX escapes undone.
std::string Unescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            plain +=
                static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// Takes "user[:password]@" off the front of authority into the caller's
// buffer, as two texts one after the other.
void TakeCredentials(std::string& authority, FetchOptions& options) {
    size_t at = authority.rfind('@');
    if (at == std::string::npos || options.credentials == nullptr)
        return;
    std::string userinfo = authority.substr(0, at);
    size_t colon = userinfo.find(':');
    std::string user = Unescape(userinfo.substr(0, colon));
    std::string password = colon == std::string::npos ? "" : Unescape(userinfo.substr(colon + 1));
    if (user.size() + password.size() + 2 > static_cast<size_t>(kOptionBufferSize) ||
        user.find('\0') != std::string::npos || password.find('\0') != std::string::npos)
        return; // left in the host, which is then refused
    authority.erase(0, at + 1);
    std::memcpy(options.credentials, user.c_str(), user.size() + 1);
    options.urlUser = options.credentials;
    options.urlPassword = options.credentials + user.size() + 1;
    std::memcpy(options.urlPassword, password.c_str(), password.size() + 1);
}

// The host and path of the URL for the FTP road: after "scheme://", when the
// URL has one, the host runs to the first "/" and the path is the rest. A
// port stays with the host ("host:port" is what the FTP library connects
// to); a user and password never do.
void SplitHostAndPath(FetchOptions& options) {
    std::string url = options.url;
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t slash = url.find('/', start);
    std::string authority = url.substr(start, slash == std::string::npos ? slash : slash - start);
    std::string path = slash == std::string::npos ? "" : url.substr(slash);
    TakeCredentials(authority, options);
    CopyBounded(options.host, kOptionBufferSize, authority.c_str());
    CopyBounded(options.path, kOptionBufferSize, path.c_str());
}

// Compares the word at i with word without regard to case. The word keeps
// its case: a value met here, such as a file name, must stay as typed.
bool WordIs(int argc, char** argv, int i, const char* word) {
    return i < argc && strcasecmp(argv[i], word) == 0;
}

// One pass over the word at i; returns 0 or the exit code.
int ParseOption(int argc, char** argv, int& i, FetchOptions& options) {
    if (WordIs(argc, argv, i, "-fn")) {
        if (++i >= argc || std::strlen(argv[i]) > kMaxLocalName)
            return i;
        options.localName = argv[i];
    }
    if (WordIs(argc, argv, i, "-pasv"))
        options.passive = true;
    if (WordIs(argc, argv, i, "-t")) {
        if (++i >= argc)
            return i;
        if (strcasecmp(argv[i], "http") == 0)
            options.protocol = kHttp;
        else if (strcasecmp(argv[i], "ftp") == 0)
            options.protocol = kFtp;
        else
            return i;
    }
    if (WordIs(argc, argv, i, "-pa")) {
        if (++i >= argc)
            return i;
        options.proxyAddress = argv[i];
    }
    if (WordIs(argc, argv, i, "-pp")) {
        long port = ++i < argc ? std::strtol(argv[i], nullptr, 10) : 0;
        if (port < 0 || port > 65535)
            return i;
        options.proxyPort = port == 0 ? kDefaultProxyPort : static_cast<int32_t>(port);
    }
    if (WordIs(argc, argv, i, "-a")) {
        if (i + 1 >= argc)
            return i + 1;
        if (i + 2 >= argc)
            return i + 2;
        options.user = argv[i + 1];
        options.password = argv[i + 2];
        i += 2;
    }
    return 0;
}

} // namespace

int ParseArguments(int argc, char** argv, FetchOptions& options) {
    options.url = argv[1];
    if (options.url[0] == '-')
        return 1;
    options.protocol = strcasecmp(Piece(options.url, 0).c_str(), "ftp") == 0 ? kFtp : kHttp;
    SplitHostAndPath(options);
    const char* lastSlash = std::strrchr(options.url, '/');
    options.fileNamePart = lastSlash != nullptr ? const_cast<char*>(lastSlash + 1) : options.url;
    for (int i = 2; i < argc; ++i) {
        int code = ParseOption(argc, argv, i, options);
        if (code != 0)
            return code;
    }
    if (options.proxyAddress != nullptr && options.proxyPort == 0)
        options.proxyPort = kDefaultProxyPort;
    if (options.proxyPort != 0 && options.proxyAddress == nullptr)
        return 2;
    if (options.localName == nullptr)
        options.localName = options.fileNamePart;
    if (options.protocol == kFtp && options.user == nullptr && options.urlUser != nullptr) {
        options.user = options.urlUser;
        options.password = options.urlPassword;
    }
    return 0;
}
