/*
 * Computes MD5 digests incrementally. Md5Init seeds the context, Md5Update counts the bytes and
 * feeds whole 64-byte blocks through CompressOne while keeping any tail in the context buffer, and
 * Md5Finish pads that tail with the bit length and compresses the last one or two blocks.
 * Md5ProcessBlock is the one way into the compression and works on a copy of the four state words.
 * The buffer, stream and file-range helpers all run the same Init, Update, Finish order, and
 * DigestToHex turns the 16 digest bytes into 32 lowercase hex digits.
 */
#include "mailer/md5.h"

#include <cstring>

namespace {

// Called only with shifts from 4 to 23, so neither shift reaches 32.
inline uint32_t Rotate(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Message words are read little-endian byte by byte, so the result doesn't depend on the host's
// byte order.
inline uint32_t LoadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreLe32(uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Expands to two statements with no trailing semicolon, so each use stands alone on its own line.
#define MD5_STEP(f, a, b, c, d, x, t, s)                                                           \
    a += f(b, c, d) + (x) + (t);                                                                   \
    a = Rotate(a, s) + b;

// F takes each bit from y where x is set and from z elsewhere; G takes it from x where z is set
// and from y elsewhere; both are the select forms with one operation fewer.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// Four rounds of 16 steps run over the 16 words, and the working values are then added back into
// the state, so each block's result builds on the state before it.
void CompressOne(const unsigned char* p, uint32_t* state) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLe32(p + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22)

    MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20)
    MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5)
    MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9)
    MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14)
    MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20)

    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23)

    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// The two 32-bit halves are joined so that a carry reaches CountHigh: CountLow 0xFFFFFFF0 plus 32
// leaves CountLow at 0x10 and CountHigh one higher.
void AddCount(Md5Context* context, size_t length) {
    uint64_t count = (uint64_t(context->CountHigh) << 32) | context->CountLow;
    count += length;
    context->CountLow = static_cast<uint32_t>(count);
    context->CountHigh = static_cast<uint32_t>(count >> 32);
}

} // namespace

// Every hash starts here. Md5Finish leaves the final state in A to D, so a context must be set up
// again before it is reused.
void Md5Init(Md5Context* context) {
    context->A = 0x67452301;
    context->B = 0xefcdab89;
    context->C = 0x98badcfe;
    context->D = 0x10325476;
    context->CountLow = 0;
    context->CountHigh = 0;
    context->Waiting = 0;
}

// Only whole 64-byte blocks are compressed, so for 130 bytes two blocks go in and the last 2 are
// ignored; neither the count nor the buffer is touched.
void Md5ProcessBlock(const void* data, size_t length, Md5Context* context) {
    uint32_t state[4] = {context->A, context->B, context->C, context->D};
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done + 64 <= length; done += 64)
        CompressOne(p + done, state);
    context->A = state[0];
    context->B = state[1];
    context->C = state[2];
    context->D = state[3];
}

void Md5Update(const void* data, size_t length, Md5Context* context) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Bytes are counted on entry, so the count also covers bytes still waiting in the buffer.
    AddCount(context, length);
    // Example: with 10 waiting and 200 given, 118 bytes fill the buffer to 128 and both blocks are
    // compressed; then 64 bytes come straight from the input and the last 18 wait.
    if (context->Waiting != 0) {
        size_t take = sizeof context->Buffer - context->Waiting;
        if (take > length)
            take = length;
        std::memcpy(context->Buffer + context->Waiting, p, take);
        context->Waiting += static_cast<uint32_t>(take);
        p += take;
        length -= take;
        // Exactly 64 bytes stay waiting and Md5Finish compresses that block. Above 64, the bytes
        // left after the whole blocks (Waiting & 63) move to the front.
        if (context->Waiting > 64) {
            uint32_t whole = context->Waiting & ~63u;
            Md5ProcessBlock(context->Buffer, whole, context);
            context->Waiting -= whole;
            std::memmove(context->Buffer, context->Buffer + whole, context->Waiting);
        }
    }
    if (length >= 64) {
        size_t whole = length & ~size_t(63);
        Md5ProcessBlock(p, whole, context);
        p += whole;
        length -= whole;
    }
    // Input left over at this point means the buffer was emptied above or was empty from the
    // start, so the tail of under 64 bytes goes to its front.
    if (length > 0) {
        std::memcpy(context->Buffer + context->Waiting, p, length);
        context->Waiting += static_cast<uint32_t>(length);
    }
}

void Md5ReadDigest(const Md5Context* context, unsigned char* digest) {
    StoreLe32(context->A, digest);
    StoreLe32(context->B, digest + 4);
    StoreLe32(context->C, digest + 8);
    StoreLe32(context->D, digest + 12);
}

void Md5Finish(Md5Context* context, unsigned char* digest) {
    uint64_t bits = ((uint64_t(context->CountHigh) << 32) | context->CountLow) << 3;
    uint32_t waiting = context->Waiting;
    if (waiting >= 64) { // an update can leave one whole block waiting
        Md5ProcessBlock(context->Buffer, 64, context);
        waiting -= 64;
        std::memmove(context->Buffer, context->Buffer + 64, waiting);
    }
    // With 55 bytes waiting, 0x80 goes at 55 and the length at 56, making one block. With 56
    // waiting, 0x80 goes at 56, zeros fill up to 119 and the length goes at 120, making two blocks
    // of the 128-byte buffer.
    uint32_t end = waiting < 56 ? 56 : 120;
    context->Buffer[waiting++] = 0x80;
    std::memset(context->Buffer + waiting, 0, end - waiting);
    for (int i = 0; i < 8; ++i)
        context->Buffer[end + i] = static_cast<unsigned char>(bits >> (8 * i));
    Md5ProcessBlock(context->Buffer, end + 8, context);
    context->Waiting = 0;
    Md5ReadDigest(context, digest);
}

// Writes two lowercase digits per byte, high nibble first, and then a NUL, so output must hold
// kMd5HexSize bytes.
void DigestToHex(const unsigned char* digest, char* output) {
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < kMd5DigestSize; ++i) {
        output[2 * i] = kDigits[digest[i] >> 4];
        output[2 * i + 1] = kDigits[digest[i] & 15];
    }
    output[2 * kMd5DigestSize] = '\0';
}

void Md5Buffer(const void* data, size_t length, unsigned char* digest) {
    Md5Context context;
    Md5Init(&context);
    Md5Update(data, length, &context);
    Md5Finish(&context, digest);
}

void Md5BufferHex(const void* data, size_t length, char* output) {
    unsigned char digest[kMd5DigestSize];
    Md5Buffer(data, length, digest);
    DigestToHex(digest, output);
}

// fread returning nothing means either end of file or an error; the digest covers the bytes read
// in both cases, and ferror tells which it was.
int Md5Stream(FILE* file, unsigned char* digest) {
    Md5Context context;
    Md5Init(&context);
    unsigned char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        Md5Update(block, got, &context);
    Md5Finish(&context, digest);
    return std::ferror(file) ? 1 : 0;
}

// When the seek fails no byte is hashed, and a file that ends early stops the loop. In both cases
// a digest of what was read is still written.
void Md5FileRangeHex(FILE* file, long offset, size_t count, char* output) {
    Md5Context context;
    Md5Init(&context);
    unsigned char piece[1024];
    if (std::fseek(file, offset, SEEK_SET) == 0) {
        while (count > 0) {
            size_t want = count < sizeof piece ? count : sizeof piece;
            size_t got = std::fread(piece, 1, want, file);
            if (got == 0)
                break;
            Md5Update(piece, got, &context);
            count -= got;
        }
    }
    unsigned char digest[kMd5DigestSize];
    Md5Finish(&context, digest);
    DigestToHex(digest, output);
}
