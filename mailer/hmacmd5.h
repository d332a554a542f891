#pragma once
// HMAC-MD5 (RFC 2104) as the CRAM-MD5 response needs it.

// Key and message are taken up to their NUL; output holds 33 bytes.
// Returns 0.
int HmacMd5Hex(const char* key, const char* message, char* output);
