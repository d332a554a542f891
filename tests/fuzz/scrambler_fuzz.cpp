// The scrambler of the stored secrets: every text byte of the range it keeps
// comes back under every key the bounds allow, and no scrambled byte can end
// a line of the settings file or the job file.

#include "console/settings/scrambler.h"
#include "fuzzsupport.h"

#include <cstring>
#include <string>

namespace {

// Key bytes from 1 up to the span; text bytes inside the bounds.
std::string Within(const std::string& bytes, int low, int high) {
    std::string kept;
    for (unsigned char c : bytes)
        if (c >= low && c <= high)
            kept += static_cast<char>(c);
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker in(data, size);
    int limit = in.Byte();
    size_t keyLength = in.Byte() % 16;
    std::string keyBytes;
    for (size_t i = 0; i < keyLength && in.Left() > 0; ++i)
        keyBytes += static_cast<char>(in.Byte());
    std::string key = Within(keyBytes, 1, ScrambleUpperBound - ScrambleLowerBound);
    if (key.empty())
        key = "Ab3dE9gH";
    std::string text = Within(in.Rest(), ScrambleLowerBound, ScrambleUpperBound - 1);
    int n = limit == 255 ? static_cast<int>(text.size()) : limit;

    std::string scrambled(text.size() + 1, '\x7f');
    Scramble(key.c_str(), text.c_str(), scrambled.data(), n);
    size_t kept = std::strlen(scrambled.c_str());
    FUZZ_CHECK(kept ==
               (static_cast<size_t>(n) < text.size() ? static_cast<size_t>(n) : text.size()));
    for (size_t i = 0; i < kept; ++i) {
        unsigned char c = static_cast<unsigned char>(scrambled[i]);
        FUZZ_CHECK(c >= ScrambleLowerBound && c <= ScrambleUpperBound);
    }

    std::string back(kept + 1, '\x7f');
    Unscramble(key.c_str(), scrambled.c_str(), back.data(), static_cast<int>(kept));
    FUZZ_CHECK(std::string(back.c_str()) == text.substr(0, kept));
    return 0;
}
