#pragma once

// The Base64 encoding (RFC 2045 alphabet, "=" padding, no line breaks) of a
// text's bytes; the result is allocated with new[] and the caller frees it
// with delete[].
char* Base64EncodeString(const char* text);
