#include "fetcher/httpclient.h"

#include <cstring>
#include <strings.h>

namespace {

// Where the header line called name begins in text, or nullptr. Only a name
// at a line start, followed by blanks and ":", counts.
char* FindHeaderLine(char* text, const char* name) {
    size_t length = std::strlen(name);
    for (char* line = text; line != nullptr && *line != '\0';) {
        if (strncasecmp(line, name, length) == 0) {
            const char* after = line + length;
            while (*after == ' ' || *after == '\t')
                ++after;
            if (*after == ':')
                return line;
        }
        line = std::strchr(line, '\n');
        if (line != nullptr)
            ++line;
    }
    return nullptr;
}

} // namespace

int HttpClient::FindHeaderValue(char* text, const char* name, char* output, size_t outputSize) {
    char* value = FindHeaderLine(text, name);
    if (value == nullptr)
        return 0;
    // name OWS ":" OWS value OWS, where white space is blanks and tabs.
    value += std::strlen(name);
    value += std::strspn(value, " \t");
    ++value;
    value += std::strspn(value, " \t");
    size_t length = std::strcspn(value, "\r\n");
    while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == '\t'))
        --length;
    value[length] = '\0';
    std::strncpy(output, value, outputSize - 1);
    output[outputSize - 1] = '\0';
    return 1;
}
