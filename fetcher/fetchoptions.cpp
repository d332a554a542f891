#include "fetcher/fetchoptions.h"

#include "fetcher/boundedtext.h"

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

// The host and path of the URL for the FTP road. A port after the host stays
// with the host ("host:port" is what the FTP library connects to).
void SplitHostAndPath(const FetchOptions& options) {
    std::string host = Piece(options.url, 1);
    size_t skip = (options.protocol == kHttp ? 7 : 6) + host.size();
    std::string path = std::strlen(options.url) > skip ? options.url + skip : "";
    if (!path.empty() && path[0] == ':') {
        size_t slash = path.find('/');
        host += path.substr(0, slash);
        path = slash == std::string::npos ? "" : path.substr(slash);
    }
    CopyBounded(options.host, kOptionBufferSize, host.c_str());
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
    return 0;
}
