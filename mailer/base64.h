#pragma once
// Base64 with the RFC 2045 alphabet and padding, no line breaks.

#include <cstddef>

// Returns 0, or -2 (nothing written) when outputSize is below the encoded
// length; the encoded length is stored in *encodedLength whenever one is given.
// A NUL follows the text only when outputSize leaves room for it.
int Base64Encode(
    const void* data, size_t length, char* output, size_t outputSize, size_t* encodedLength);

// Decodes whole groups of four; a shorter tail is ignored and a leading "+ "
// skipped. The output needs room for length / 4 * 3 bytes and a NUL.
// Returns 0, or -1 on an empty text or a character outside the alphabet.
int Base64Decode(const char* text, size_t length, unsigned char* output, size_t* decodedLength);
