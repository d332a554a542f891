/*
 * Encodes a NUL-terminated text into Base64, turning each three bytes into four characters and
 * padding a short last group with '='. For example, "Ma" (0x4D 0x61) becomes the group 0x4D6100,
 * whose sextets 19, 22 and 4 give "TWE=".
 */
#include "fetcher/base64.h"

#include <cstring>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

char* Base64EncodeString(const char* text) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    size_t length = std::strlen(text);
    // Four characters for each started group of three, plus the terminator. A 2-byte text takes 5
    // bytes, and an empty text takes 1.
    char* out = new char[(length + 2) / 3 * 4 + 1];
    char* o = out;
    for (size_t i = 0; i < length; i += 3) {
        // Reading the input as unsigned bytes keeps bytes above 127 from being sign-extended into
        // the group.
        unsigned group = in[i] << 16;
        if (i + 1 < length)
            group |= in[i + 1] << 8;
        if (i + 2 < length)
            group |= in[i + 2];
        *o++ = kAlphabet[(group >> 18) & 63];
        *o++ = kAlphabet[(group >> 12) & 63];
        *o++ = i + 1 < length ? kAlphabet[(group >> 6) & 63] : '=';
        *o++ = i + 2 < length ? kAlphabet[group & 63] : '=';
    }
    *o = '\0';
    return out;
}
