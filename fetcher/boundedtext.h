#pragma once
// Copies into the fixed text buffers of the fetcher. A text that does not fit
// is refused whole rather than cut, so no buffer is overrun and no name is
// silently shortened.

#include <cstddef>

// Copies src into dst (size bytes, terminator included) when it fits;
// otherwise leaves dst empty. Returns whether it fitted.
bool CopyBounded(char* dst, size_t size, const char* src);

template <size_t N> bool CopyBounded(char (&dst)[N], const char* src) {
    return CopyBounded(dst, N, src);
}
