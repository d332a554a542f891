#pragma once
// MD5 (RFC 1321) with the context layout the mail library keeps: a 128-byte
// buffer so that an update can top it up before compressing whole blocks.

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct Md5Context {
    uint32_t A, B, C, D;
    uint32_t CountLow, CountHigh; // bytes hashed so far
    uint32_t Waiting;             // bytes held in Buffer
    unsigned char Buffer[128];
};

constexpr size_t kMd5DigestSize = 16;
constexpr size_t kMd5HexSize = 33; // 32 digits and a NUL

void Md5Init(Md5Context* context);
void Md5Update(const void* data, size_t length, Md5Context* context);
// Compresses length bytes, a whole number of 64-byte blocks.
void Md5ProcessBlock(const void* data, size_t length, Md5Context* context);
void Md5Finish(Md5Context* context, unsigned char* digest);
void Md5ReadDigest(const Md5Context* context, unsigned char* digest);
void DigestToHex(const unsigned char* digest, char* output);

void Md5Buffer(const void* data, size_t length, unsigned char* digest);
void Md5BufferHex(const void* data, size_t length, char* output);
// Returns 1 when the file reports a read error, else 0.
int Md5Stream(FILE* file, unsigned char* digest);
void Md5FileRangeHex(FILE* file, long offset, size_t count, char* output);
