#include "fetcher/statusline.h"

#include "fetcher/httpclient.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

const size_t kMaxStatusLine = 1023;

// One line read as text: a carriage return before the line feed is dropped.
bool ReadTextLine(FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    if (c == EOF && line.empty())
        return false;
    if (c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// A status is three digits and nothing else; any other text, which a
// conversion would wrap or cut into a status that is handled, is none.
int StatusNumber(const char* text) {
    if (std::strlen(text) != 3)
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
    }
    return (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
}

} // namespace

int ReadStatus(FILE* head) {
    std::string line;
    if (!ReadTextLine(head, line))
        return 0;
    if (line.size() > kMaxStatusLine)
        line.resize(kMaxStatusLine);
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    char* rest = nullptr;
    const char* version = strtok_r(text.data(), " ", &rest);
    const char* status = strtok_r(nullptr, " \r\n", &rest);
    const char* reason = strtok_r(nullptr, "\r\n", &rest);
    if (version == nullptr || status == nullptr || reason == nullptr)
        return 0;
    return StatusNumber(status);
}

bool FindLocation(FILE* head, std::string& target) {
    std::string line;
    while (ReadTextLine(head, line)) {
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        std::vector<char> value(text.size());
        if (HttpClient::FindHeaderValue(text.data(), "Location", value.data(), value.size())) {
            target = value.data();
            return true;
        }
    }
    return false;
}
