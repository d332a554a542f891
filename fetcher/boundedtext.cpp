/*
 * Copies a text whole into a fixed buffer only when it fits with its terminator, so size 5 takes
 * "abcd" but refuses "abcde".
 */
#include "fetcher/boundedtext.h"

#include <cstring>

bool CopyBounded(char* dst, size_t size, const char* src) {
    size_t length = std::strlen(src);
    if (length >= size) {
        dst[0] = '\0';
        return false;
    }
    std::memcpy(dst, src, length + 1);
    return true;
}
