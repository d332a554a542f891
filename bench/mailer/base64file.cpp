// Base64Encode over a file, written in lines of 76 characters like coreutils
// base64, for a like-for-like timing.
#include "mailer/base64.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr)
        return 1;
    // 57 input bytes encode to exactly 76 characters, and 77 leaves room for the newline. A block
    // of 4096 such lines keeps every output line whole across reads.
    const size_t kLines = 4096, kInLine = 57, kOutLine = 77;
    std::vector<unsigned char> block(kLines * kInLine);
    std::vector<char> out(kLines * kOutLine + 8);
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) {
        char* o = out.data();
        for (size_t at = 0; at < got; at += kInLine) {
            // The last piece of a read may be short: 100 bytes give pieces of 57 and 43.
            size_t piece = got - at < kInLine ? got - at : kInLine;
            size_t length = 0;
            Base64Encode(block.data() + at, piece, o, 80, &length);
            o[length] = '\n';
            o += length + 1;
        }
        std::fwrite(out.data(), 1, size_t(o - out.data()), stdout);
    }
    std::fclose(in);
    return 0;
}
