// MD5 and HMAC-MD5 of the mail sender against OpenSSL: whole buffers, updates
// in pieces of any size, file streams and file ranges, and CRAM-MD5 answers
// for any key and challenge.

#include "fuzzsupport.h"
#include "mailer/hmacmd5.h"
#include "mailer/md5.h"

#include <cstdio>
#include <cstring>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <string>

namespace {

std::string Hex(const unsigned char* digest, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
}

std::string OpensslMd5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    FUZZ_CHECK(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) == 1);
    return Hex(digest, length);
}

std::string OpensslHmac(const std::string& key, const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    FUZZ_CHECK(HMAC(EVP_md5(),
                    key.data(),
                    static_cast<int>(key.size()),
                    reinterpret_cast<const unsigned char*>(message.data()),
                    message.size(),
                    digest,
                    &length) != nullptr);
    return Hex(digest, length);
}

// Updates in pieces whose sizes the input's first bytes choose.
std::string InPieces(const std::string& bytes, InputTaker& sizes) {
    Md5Context context;
    Md5Init(&context);
    for (size_t done = 0; done < bytes.size();) {
        size_t piece = sizes.Byte() * 3 % 200 + 1;
        if (piece > bytes.size() - done)
            piece = bytes.size() - done;
        Md5Update(bytes.data() + done, piece, &context);
        done += piece;
    }
    unsigned char digest[kMd5DigestSize];
    Md5Finish(&context, digest);
    return Hex(digest, sizeof digest);
}

void CheckFile(const std::string& bytes, size_t offset, size_t count) {
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (file == nullptr)
        return; // fmemopen refuses an empty buffer on some C libraries
    unsigned char digest[kMd5DigestSize];
    FUZZ_CHECK(Md5Stream(file, digest) == 0);
    FUZZ_CHECK(Hex(digest, sizeof digest) == OpensslMd5(bytes));
    char hex[kMd5HexSize];
    Md5FileRangeHex(file, static_cast<long>(offset), count, hex);
    FUZZ_CHECK(hex == OpensslMd5(bytes.substr(offset, count)));
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string expected = OpensslMd5(bytes);
    char hex[kMd5HexSize];
    Md5BufferHex(bytes.data(), bytes.size(), hex);
    FUZZ_CHECK(hex == expected);

    InputTaker sizes(data, size);
    FUZZ_CHECK(InPieces(bytes, sizes) == expected);
    size_t offset = size == 0 ? 0 : data[0] % size;
    CheckFile(bytes, offset, size > 1 ? data[1] * 7 : 0);

    // Key and challenge are texts: split at the first NUL, each cut at the next.
    size_t cut = bytes.find('\0');
    std::string key = bytes.substr(0, cut);
    std::string message = cut == std::string::npos ? "" : bytes.substr(cut + 1);
    message = message.substr(0, std::strlen(message.c_str()));
    HmacMd5Hex(key.c_str(), message.c_str(), hex);
    FUZZ_CHECK(hex == OpensslHmac(key, message));
    return 0;
}
