#pragma once
// The split of a request URL into scheme, host, port and path.

#include <string>

struct UrlParts {
    std::string scheme;
    std::string host;
    std::string port; // the port text, when the URL names one
    bool hasPort = false;
    std::string path; // after the "/" that ends the host or port; no leading "/"
};

// Splits url; returns false when a ":/" is not followed by a second "/".
bool SplitUrl(const std::string& url, UrlParts& parts);

// The port named by a port text of digits alone, or -1 when the text is
// anything else or the number lies outside 1 to 65535.
int ParsePort(const std::string& text);
