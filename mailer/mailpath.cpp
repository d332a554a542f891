// The path syntax of RFC 5321 4.1.2, for the addresses that go into MAIL
// FROM and RCPT TO as they were given.
#include "mailer/mailvalues.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

bool IsAtext(unsigned char c) {
    return std::isalnum(c) || (c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
}

// Atoms of atext joined by single dots.
bool IsDotString(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '.' ? text[i - 1] == '.' : !IsAtext(c))
            return false;
    }
    return true;
}

// Where the quoted string at the text's start ends (after its closing
// quote), or npos: qtextSMTP and quoted pairs of printable ASCII between.
size_t QuotedStringEnd(const std::string& text) {
    for (size_t i = 1; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"')
            return i + 1;
        if (c == '\\') {
            if (++i == text.size() || text[i] < 0x20 || text[i] > 0x7E)
                return std::string::npos;
        } else if (c < 0x20 || c > 0x7E) {
            return std::string::npos;
        }
    }
    return std::string::npos;
}

// Labels of letters, digits and hyphens, each beginning and ending with a
// letter or digit, joined by single dots.
bool IsDomain(const std::string& text) {
    size_t start = 0;
    for (;;) {
        size_t end = text.find('.', start);
        std::string label = text.substr(start, end == std::string::npos ? end : end - start);
        if (label.empty() || !std::isalnum(static_cast<unsigned char>(label.front())) ||
            !std::isalnum(static_cast<unsigned char>(label.back())))
            return false;
        for (unsigned char c : label)
            if (!std::isalnum(c) && c != '-')
                return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// "[" and printable ASCII but brackets and backslash, "]".
bool IsAddressLiteral(const std::string& text) {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']')
        return false;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x21 || c > 0x7E || c == '[' || c == ']' || c == '\\')
            return false;
    }
    return true;
}

} // namespace

bool IsValidMailbox(const std::string& address) {
    if (address.size() > kMailPathLimit)
        return false;
    size_t at = address.compare(0, 1, "\"") == 0 ? QuotedStringEnd(address) : address.find('@');
    if (at == std::string::npos || at >= address.size() || address[at] != '@')
        return false;
    std::string local = address.substr(0, at);
    std::string domain = address.substr(at + 1);
    return !local.empty() && (local.front() == '"' || IsDotString(local)) &&
           (IsDomain(domain) || IsAddressLiteral(domain));
}

bool IsValidPath(const std::string& address) {
    return ::strcasecmp(address.c_str(), "postmaster") == 0 || IsValidMailbox(address);
}

bool IsValidReversePath(const std::string& address) {
    return address.empty() || IsValidMailbox(address);
}
