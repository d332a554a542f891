/*
 * Computes HMAC-MD5 as hex: the key fills a zeroed 64-byte block, which is XORed into inner and
 * outer pads; the message is hashed after the inner pad, then that digest after the outer.
 */
#include "mailer/hmacmd5.h"

#include "mailer/md5.h"

#include <cstring>

int HmacMd5Hex(const char* key, const char* message, char* output) {
    unsigned char keyBlock[64] = {};
    size_t keyLength = std::strlen(key);
    // A key longer than the 64-byte block is first reduced to its MD5 digest.
    if (keyLength > sizeof keyBlock)
        Md5Buffer(key, keyLength, keyBlock);
    else
        std::memcpy(keyBlock, key, keyLength);

    unsigned char inner[64], outer[64];
    for (size_t i = 0; i < sizeof keyBlock; ++i) {
        inner[i] = keyBlock[i] ^ 0x36;
        outer[i] = keyBlock[i] ^ 0x5c;
    }
    unsigned char digest[kMd5DigestSize];
    Md5Context context;
    Md5Init(&context);
    Md5Update(inner, sizeof inner, &context);
    Md5Update(message, std::strlen(message), &context);
    Md5Finish(&context, digest);

    Md5Init(&context);
    Md5Update(outer, sizeof outer, &context);
    Md5Update(digest, sizeof digest, &context);
    Md5Finish(&context, digest);
    DigestToHex(digest, output);
    return 0;
}
