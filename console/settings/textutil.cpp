/*
 * Copies, splits, trims and rewrites zero-terminated strings into caller buffers; every output
 * goes through CopyCut, so it is cut to fit and terminated whenever outSize is above 0.
 */
#include "console/settings/textutil.h"

#include <cstring>

void CopyCut(const char* text, std::size_t length, char* out, std::size_t outSize) {
    // An outSize of 0 writes nothing, not even a terminator.
    if (outSize == 0)
        return;
    // With outSize 4 and length 10, three bytes are copied and then the terminator. memmove lets
    // text and out overlap.
    if (length > outSize - 1)
        length = outSize - 1;
    std::memmove(out, text, length);
    out[length] = '\0';
}

int GetField(int n, const char* text, char separator, char* out, std::size_t outSize) {
    if (outSize > 0)
        out[0] = '\0';
    if (text[0] == '\0' || n <= 0)
        return 0;
    const char* start = text;
    // For "a;b;c" and n 2, the loop skips "a" and copies "b". For n 4 it reaches the end after "c"
    // and returns 1. "a;" has an empty second field.
    for (int field = 1;; ++field) {
        const char* end = std::strchr(start, separator);
        if (end == nullptr)
            end = start + std::strlen(start);
        if (field == n) {
            CopyCut(start, static_cast<std::size_t>(end - start), out, outSize);
            return 0;
        }
        if (*end == '\0')
            return 1;
        start = end + 1;
    }
}

void TrimSpaces(const char* text, char* out, std::size_t outSize) {
    const char* first = text;
    while (*first == ' ')
        ++first;
    const char* last = first + std::strlen(first);
    // A text made only of spaces becomes empty.
    while (last > first && last[-1] == ' ')
        --last;
    CopyCut(first, static_cast<std::size_t>(last - first), out, outSize);
}

char* ToLowerInPlace(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    }
    return text;
}

void PathToFileUrl(const char* path, char* out, std::size_t outSize) {
    char work[kTextBufferSize];
    // The path is cut to 1023 bytes in a work copy, so the backslashes can be changed without
    // touching the caller's string.
    CopyCut(path, std::strlen(path), work, sizeof work);
    for (char* p = work; *p != '\0'; ++p) {
        if (*p == '\\')
            *p = '/';
    }
    const char* prefix = work[0] == '/' ? "file://" : "file:///";
    std::size_t prefixLength = std::strlen(prefix);
    // When out cannot hold the prefix and one more byte, it gets only the prefix, cut to fit.
    if (outSize <= prefixLength) {
        CopyCut(prefix, prefixLength, out, outSize);
        return;
    }
    std::memcpy(out, prefix, prefixLength);
    CopyCut(work, std::strlen(work), out + prefixLength, outSize - prefixLength);
}

int LanguageName(const char* code, char* out, std::size_t outSize) {
    static const struct {
        const char* code;
        const char* name;
    } kLanguages[] = {{"it", "Italian"}, {"en", "English"}, {"enus", "English(US)"}};
    for (const auto& language : kLanguages) {
        if (std::strcmp(code, language.code) == 0) {
            CopyCut(language.name, std::strlen(language.name), out, outSize);
            return 0;
        }
    }
    CopyCut("", 0, out, outSize);
    return -1;
}
