#include "fetcher/urlparts.h"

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

// Digits only: a sign, a blank or a trailing word is no port, and neither is 0.
int ParsePort(const std::string& text) {
    if (text.empty() || text.size() > 5)
        return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535 ? value : -1;
}
