/*
 * Decides how an HTTP response head frames its body. HeaderListValues gathers the comma-separated
 * members of every header line with a given name. ReadBodyFraming looks at Transfer-Encoding first
 * and at Content-Length only when no coding is present. FromLengths turns the lengths into one
 * number through ParseDecimal, refusing a head whose lengths are not digits or disagree.
 */
#include "fetcher/bodyframing.h"

#include <climits>
#include <cstring>
#include <strings.h>

namespace {

// The whole text, not the C string it holds up to a NUL.
bool SameWordIgnoringCase(const std::string& text, const char* word) {
    // Comparing sizes first makes the match cover the whole text, so "chunkedx" is not taken for
    // "chunked".
    return text.size() == std::strlen(word) && strncasecmp(text.data(), word, text.size()) == 0;
}

bool IsOws(char c) {
    return c == ' ' || c == '\t';
}

std::string TrimOws(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsOws(text[begin]))
        ++begin;
    while (end > begin && IsOws(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The value of line when it is a header line called name, else false.
bool LineValue(const std::string& line, const char* name, std::string& value) {
    size_t length = std::strlen(name);
    // A line no longer than the name has no room for a colon and is rejected.
    if (line.size() <= length || strncasecmp(line.c_str(), name, length) != 0)
        return false;
    size_t colon = length;
    while (colon < line.size() && IsOws(line[colon]))
        ++colon;
    // Only blanks may come between the name and the colon. For example, "Content-Lengths: 5" is
    // rejected because 's' follows the name.
    if (colon >= line.size() || line[colon] != ':')
        return false;
    // The value keeps its blanks; AddMembers trims each member.
    value = line.substr(colon + 1);
    return true;
}

void AddMembers(const std::string& value, std::vector<std::string>& members) {
    for (size_t begin = 0;;) {
        size_t comma = value.find(',', begin);
        // When no comma is left, npos - begin reaches to the end of the value. A trailing comma,
        // as in "5,", adds an empty member, which ParseDecimal then refuses.
        members.push_back(TrimOws(value.substr(begin, comma - begin)));
        if (comma == std::string::npos)
            return;
        begin = comma + 1;
    }
}

// Every length must be the same number (RFC 9112, section 6.3).
BodyFraming FromLengths(const std::vector<std::string>& lengths) {
    BodyFraming framing;
    framing.kind = BodyFraming::Kind::kLength;
    for (const std::string& text : lengths) {
        int64_t length = ParseDecimal(text);
        // The length starts at -1, so the first member is always accepted. "5, 5" gives a length
        // of 5, while "5, 6" is refused.
        if (length < 0 || (framing.length >= 0 && length != framing.length)) {
            framing.kind = BodyFraming::Kind::kRefused;
            framing.length = -1;
            return framing;
        }
        framing.length = length;
    }
    return framing;
}

} // namespace

std::vector<std::string> HeaderListValues(const std::string& head, const char* name) {
    std::vector<std::string> members;
    // Starting after the first line feed skips the status line. The blank line that ends the head
    // has no colon, so it matches no name.
    size_t begin = head.find('\n');
    while (begin != std::string::npos && ++begin < head.size()) {
        size_t end = head.find('\n', begin);
        std::string line = head.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string value;
        if (LineValue(line, name, value))
            AddMembers(value, members);
        begin = end;
    }
    return members;
}

int64_t ParseDecimal(const std::string& text) {
    if (text.empty())
        return -1;
    int64_t number = 0;
    for (char c : text) {
        // The bound is checked before multiplying, so number * 10 + digit never passes INT64_MAX.
        // Any sign, including "+5", is refused.
        if (c < '0' || c > '9' || number > (INT64_MAX - (c - '0')) / 10)
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// A transfer coding wins over a length; of the codings only chunked alone
// can be undone here.
BodyFraming ReadBodyFraming(const std::string& head) {
    std::vector<std::string> codings = HeaderListValues(head, "Transfer-Encoding");
    if (!codings.empty()) {
        BodyFraming framing;
        // "gzip, chunked" has two members and is refused; "Chunked" is accepted in any case.
        bool chunked = codings.size() == 1 && SameWordIgnoringCase(codings[0], "chunked");
        framing.kind = chunked ? BodyFraming::Kind::kChunked : BodyFraming::Kind::kRefused;
        return framing;
    }
    std::vector<std::string> lengths = HeaderListValues(head, "Content-Length");
    if (lengths.empty())
        return BodyFraming();
    return FromLengths(lengths);
}
