#include "fetcher/urlparts.h"

#include <cctype>

namespace {

// The scanner's state: where the pending piece begins and what it will be.
struct Scan {
    size_t pieceStart = 0;
    bool hostFound = false;
    bool portPending = false;
    bool portEnded = false;
};

void EndPort(const std::string& url, size_t at, Scan& scan, UrlParts& parts) {
    if (scan.portPending && !scan.portEnded) {
        parts.port = url.substr(scan.pieceStart, at - scan.pieceStart);
        scan.portEnded = true;
    }
}

} // namespace

bool SplitUrl(const std::string& url, UrlParts& parts) {
    parts = UrlParts();
    Scan scan;
    for (size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (c == ':' && i + 1 < url.size() && url[i + 1] == '/') {
            if (i + 2 >= url.size() || url[i + 2] != '/')
                return false;
            parts.scheme = url.substr(scan.pieceStart, i - scan.pieceStart);
            scan.pieceStart = i + 3;
            i += 3; // the character after "//" is taken as it stands
        } else if (c == ':') {
            if (!scan.hostFound) {
                parts.host = url.substr(scan.pieceStart, i - scan.pieceStart);
                scan.hostFound = true;
                scan.portPending = parts.hasPort = true;
                scan.pieceStart = i + 1;
                ++i; // the character after the port's ":" is taken as it stands
            } else {
                EndPort(url, i, scan, parts);
            }
        } else if (c == '/') {
            if (!scan.hostFound)
                parts.host = url.substr(scan.pieceStart, i - scan.pieceStart);
            EndPort(url, i, scan, parts);
            parts.path = url.substr(i + 1);
            return true;
        }
    }
    if (!scan.hostFound)
        parts.host = url.substr(scan.pieceStart);
    EndPort(url, url.size(), scan, parts);
    return true;
}

int ParsePort(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (text.empty())
        return -1;
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 65535)
            return -1;
    }
    if (negative && value != 0)
        return -1;
    return static_cast<int>(value);
}
