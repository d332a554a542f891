/*
 * Adds the repeated key's bytes to the text's bytes and subtracts them again, folding a sum above
 * 255 or a difference below 32 back by the 223 between the bounds.
 */
#include "console/settings/scrambler.h"

#include <cstring>

namespace {

constexpr int kSpan = ScrambleUpperBound - ScrambleLowerBound;

int Length(const char* text, int n) {
    int length = static_cast<int>(std::strlen(text));
    if (n < 0)
        n = 0;
    return length > n ? n : length;
}

unsigned Byte(const char* text, int i) {
    return static_cast<unsigned char>(text[i]);
}

} // namespace

int Scramble(const char* key, const char* text, char* out, int n) {
    int m = Length(text, n);
    int keyLength = static_cast<int>(std::strlen(key));
    for (int i = 0; i < m; ++i) {
        int v = static_cast<int>(Byte(text, i) + Byte(key, i % keyLength));
        // Example: text byte 97 plus key byte 200 is 297, above 255, so 74 is stored; Unscramble
        // takes 74 minus 200, gets -126, below 32, and adds 223 to give 97 back.
        if (v > ScrambleUpperBound)
            v -= kSpan;
        out[i] = static_cast<char>(v & 0xff);
    }
    out[m] = '\0';
    return 0;
}

int Unscramble(const char* key, const char* text, char* out, int n) {
    int m = Length(text, n);
    int keyLength = static_cast<int>(std::strlen(key));
    for (int i = 0; i < m; ++i) {
        int v = static_cast<int>(Byte(text, i)) - static_cast<int>(Byte(key, i % keyLength));
        if (v < ScrambleLowerBound)
            v += kSpan;
        out[i] = static_cast<char>(v & 0xff);
    }
    out[m] = '\0';
    return 0;
}
