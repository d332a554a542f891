/*
 * Reads a response head line by line through HeadLines, which cuts at line feeds and drops a
 * trailing carriage return. ReadStatus tokenizes the first line into version, status and reason.
 * FindLocation hands each later line to HttpClient::FindHeaderValue until one yields a Location
 * value.
 */
#include "fetcher/statusline.h"

#include "fetcher/httpclient.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

const size_t kMaxStatusLine = 1023;

// The lines of a head, one after another.
class HeadLines {
  public:
    explicit HeadLines(const std::string& head) : head(head) {}

    // Returns false only once the head is used up; an empty line still returns true, and a last
    // line without a line feed comes back whole.
    bool Next(std::string& line) {
        if (at >= head.size())
            return false;
        size_t end = head.find('\n', at);
        bool ended = end != std::string::npos;
        line = head.substr(at, ended ? end - at : std::string::npos);
        at = ended ? end + 1 : head.size();
        if (ended && !line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

  private:
    // A reference, so a HeadLines must not outlive the head string it reads.
    const std::string& head;
    size_t at = 0;
};

// A status is three digits and nothing else; any other text, which a
// conversion would wrap or cut into a status that is handled, is none.
int StatusNumber(const char* text) {
    if (std::strlen(text) != 3)
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
    }
    // "000" comes out as 0 here, the same as no status.
    return (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
}

} // namespace

int ReadStatus(const std::string& head) {
    std::string line;
    if (!HeadLines(head).Next(line))
        return 0;
    if (line.size() > kMaxStatusLine)
        line.resize(kMaxStatusLine);
    // strtok_r writes NULs into its text, so a NUL-ended copy is cut instead of the head.
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    char* rest = nullptr;
    const char* version = strtok_r(text.data(), " ", &rest);
    const char* status = strtok_r(nullptr, " \r\n", &rest);
    const char* reason = strtok_r(nullptr, "\r\n", &rest);
    // A line with no reason text, such as "HTTP/1.1 200", gives 0; runs of blanks between tokens
    // are skipped by strtok_r.
    if (version == nullptr || status == nullptr || reason == nullptr)
        return 0;
    return StatusNumber(status);
}

bool FindLocation(const std::string& head, std::string& target) {
    HeadLines lines(head);
    std::string line;
    if (!lines.Next(line))
        return false; // the status line
    while (lines.Next(line)) {
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        // Sized as the line and its NUL.
        std::vector<char> value(text.size());
        if (HttpClient::FindHeaderValue(text.data(), "Location", value.data(), value.size())) {
            target = value.data();
            return true;
        }
    }
    return false;
}
