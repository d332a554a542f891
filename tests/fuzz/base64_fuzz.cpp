// Both Base64 coders (the mail sender's and the fetcher's) against OpenSSL:
// the same text for any bytes, the bytes back from their text, and the same
// verdict and bytes as OpenSSL for any text in the canonical form.

#include "fetcher/base64.h"
#include "fuzzsupport.h"
#include "mailer/base64.h"

#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <string>
#include <vector>

namespace {

std::string OpensslEncode(const std::string& bytes) {
    std::vector<unsigned char> out((bytes.size() + 2) / 3 * 4 + 1);
    int n = EVP_EncodeBlock(out.data(),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n));
}

// The decoder's result; false when it refused the text. The output buffer is
// exactly as large as the decoder asks, so an overrun shows.
bool OurDecode(const std::string& text, std::string& bytes) {
    std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
    size_t length = 0;
    if (Base64Decode(text.data(), text.size(), out.data(), &length) != 0)
        return false;
    FUZZ_CHECK(length < out.size() && out[length] == '\0');
    bytes.assign(reinterpret_cast<char*>(out.data()), length);
    return true;
}

bool Canonical(const std::string& text) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.empty() || text.size() % 4 != 0 || (text.size() >= 2 && text.compare(0, 2, "+ ") == 0))
        return false;
    size_t body = text.find_last_not_of('=') + 1;
    if (text.size() - body > 2)
        return false;
    for (size_t i = 0; i < body; ++i)
        if (std::memchr(kAlphabet, text[i], 64) == nullptr)
            return false;
    return true;
}

void CheckEncoders(const std::string& bytes) {
    std::string expected = OpensslEncode(bytes);
    std::vector<char> out(expected.size() + 1, '\x7f');
    size_t length = 0;
    FUZZ_CHECK(Base64Encode(bytes.data(), bytes.size(), out.data(), out.size(), &length) == 0);
    FUZZ_CHECK(length == expected.size() && std::string(out.data(), length) == expected);
    FUZZ_CHECK(out[length] == '\0');
    if (!expected.empty())
        FUZZ_CHECK(Base64Encode(bytes.data(), bytes.size(), out.data(), length - 1, &length) == -2);

    std::string text = bytes.substr(0, std::strlen(bytes.c_str()));
    std::unique_ptr<char[]> fetcher(Base64EncodeString(text.c_str()));
    FUZZ_CHECK(std::string(fetcher.get()) == OpensslEncode(text));

    std::string back;
    if (!bytes.empty())
        FUZZ_CHECK(OurDecode(expected, back) && back == bytes);
}

void CheckDecoder(const std::string& text) {
    std::string ours;
    bool accepted = OurDecode(text, ours);
    if (!Canonical(text))
        return;
    std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
    int n = EVP_DecodeBlock(out.data(),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    FUZZ_CHECK(accepted == (n >= 0));
    size_t pad = text.size() - (text.find_last_not_of('=') + 1);
    if (accepted)
        FUZZ_CHECK(ours ==
                   std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n) - pad));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckEncoders(bytes);
    CheckDecoder(bytes);
    return 0;
}
