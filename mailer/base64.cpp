/*
 * Encodes and decodes base64 with lookup tables built once at static initialization. PairTable
 * maps each 12-bit value to two output characters, so a three-byte group takes two lookups.
 * EncodeTail pads the last one or two bytes. DecodeTable maps each byte to its 6-bit value, or -1,
 * for DecodeGroup to check.
 */
#include "mailer/base64.h"

#include <cstdint>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each byte in the alphabet, -1 for any other byte.
struct DecodeTable {
    signed char value[256];
    DecodeTable() {
        for (int i = 0; i < 256; ++i)
            value[i] = -1;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    }
};

const DecodeTable kDecode;

// Two output characters per 12 input bits: halves the lookups of a plain loop.
struct PairTable {
    char pair[4096][2];
    PairTable() {
        for (int i = 0; i < 4096; ++i) {
            pair[i][0] = kAlphabet[i >> 6];
            pair[i][1] = kAlphabet[i & 63];
        }
    }
};

const PairTable kPairs;

void EncodeTail(const unsigned char* in, size_t rest, char* out) {
    // One byte left gives two characters and "=="; two bytes give three characters and "=".
    uint32_t v = uint32_t(in[0]) << 16 | (rest == 2 ? uint32_t(in[1]) << 8 : 0);
    out[0] = kAlphabet[v >> 18];
    out[1] = kAlphabet[(v >> 12) & 63];
    out[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out[3] = '=';
}

} // namespace

int Base64Encode(
    const void* data, size_t length, char* output, size_t outputSize, size_t* encodedLength) {
    // Four characters per started group of three: 4 bytes need 8, 0 bytes need 0.
    size_t needed = (length + 2) / 3 * 4;
    if (encodedLength != nullptr)
        *encodedLength = needed;
    if (outputSize < needed)
        return -2;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    char* out = output;
    size_t whole = length / 3 * 3;
    for (size_t i = 0; i < whole; i += 3, out += 4) {
        // "Man" (0x4D616E) splits into 0x4D6 and 0x16E and becomes "TWFu".
        uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        out[0] = kPairs.pair[v >> 12][0];
        out[1] = kPairs.pair[v >> 12][1];
        out[2] = kPairs.pair[v & 4095][0];
        out[3] = kPairs.pair[v & 4095][1];
    }
    if (length > whole)
        EncodeTail(in + whole, length - whole, out);
    if (outputSize > needed)
        output[needed] = '\0';
    return 0;
}

namespace {

// Decodes one group; returns the bytes it gives, or -1.
int DecodeGroup(const unsigned char* g, unsigned char* out) {
    int a = kDecode.value[g[0]], b = kDecode.value[g[1]];
    if (a < 0 || b < 0)
        return -1;
    out[0] = static_cast<unsigned char>(a << 2 | b >> 4);
    // A "=" in the third place ends the group with one byte.
    if (g[2] == '=')
        return 1;
    int c = kDecode.value[g[2]];
    if (c < 0)
        return -1;
    out[1] = static_cast<unsigned char>(b << 4 | c >> 2);
    if (g[3] == '=')
        return 2;
    int d = kDecode.value[g[3]];
    if (d < 0)
        return -1;
    out[2] = static_cast<unsigned char>(c << 6 | d);
    return 3;
}

} // namespace

int Base64Decode(const char* text, size_t length, unsigned char* output, size_t* decodedLength) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    // A leading "+ " is skipped before the groups are counted.
    if (length >= 2 && in[0] == '+' && in[1] == ' ') {
        in += 2;
        length -= 2;
    }
    if (length == 0)
        return -1;
    size_t written = 0;
    // Characters beyond a multiple of four are not read: a text of 6 decodes one group.
    for (size_t g = 0; g < length / 4; ++g) {
        int got = DecodeGroup(in + 4 * g, output + written);
        if (got < 0)
            return -1;
        written += static_cast<size_t>(got);
    }
    // A nonempty text shorter than four characters yields zero bytes and returns 0.
    output[written] = '\0';
    *decodedLength = written;
    return 0;
}
