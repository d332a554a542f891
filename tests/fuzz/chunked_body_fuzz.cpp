// The fetcher's decoding of a chunked body (RFC 9112, section 7.1), on
// memory. Any bytes give the same data and the same end, done or broken,
// whether they arrive whole or cut into pieces of any size. A body built from
// the coding's grammar (sizes in either case and with leading zeros, chunk
// extensions with blanks and quoted values, trailer fields) decodes to exactly
// the data of its chunks, and what follows its end is ignored.
//
// The first byte chooses: its low bit a built body or the bytes as they
// stand, the next two how many bytes after it give the piece sizes.

#include "fetcher/chunkedbody.h"
#include "fuzzsupport.h"

#include <algorithm>
#include <string>

namespace {

struct Decoded {
    std::string data;
    bool done = false;
    bool broken = false;
    bool operator==(const Decoded& other) const {
        return data == other.data && done == other.done && broken == other.broken;
    }
};

// The body fed in the pieces the sizes taker chooses (none: whole).
Decoded Decode(const std::string& body, InputTaker* sizes) {
    ChunkedBody chunked;
    Decoded decoded;
    if (sizes == nullptr)
        chunked.Take(body.data(), body.size(), decoded.data);
    else
        ForEachPiece(body, *sizes, body.size(), [&](const char* data, size_t size) {
            chunked.Take(data, size, decoded.data);
        });
    decoded.done = chunked.Done();
    decoded.broken = chunked.Broken();
    return decoded;
}

const char* const kExtensions[] = {
    "",
    ";a",
    ";name=value",
    " ;a=b",
    "\t;a\t=\tb",
    ";q=\"x;y\"",
    ";a;b=1;c",
};
const char* const kTrailers[] = {
    "X-Sum: 1\r\n",
    "Expires: never\r\n",
    "X-Empty:\r\n",
    "X-Folded-Tab:\tv\r\n",
};

// A chunk size in hex with leading zeros and digits in either case.
std::string SizeText(size_t size, InputTaker& in) {
    const char* digits = in.Byte() & 1 ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    for (; size > 0; size /= 16)
        text.insert(text.begin(), digits[size % 16]);
    return std::string(in.Byte() % 24, '0') + (text.empty() ? "0" : text);
}

std::string Extension(InputTaker& in) {
    return kExtensions[in.Byte() % (sizeof kExtensions / sizeof kExtensions[0])];
}

// A body of the grammar from the input; data gets the chunks' data. Each
// statement takes at most one choice, so every build reads an input alike.
std::string BuildBody(InputTaker& in, std::string& data) {
    std::string body;
    for (int chunks = in.Byte() % 6; chunks > 0; --chunks) {
        size_t size = 1 + in.Byte();
        size += 256 * (in.Byte() % 8);
        std::string chunk;
        for (size_t i = 0; i < size; ++i)
            chunk.push_back(static_cast<char>(in.Left() > 0 ? in.Byte() : 'd'));
        body += SizeText(size, in);
        body += Extension(in) + "\r\n" + chunk + "\r\n";
        data += chunk;
    }
    body += SizeText(0, in);
    body += Extension(in) + "\r\n";
    for (int fields = in.Byte() % 3; fields > 0; --fields)
        body += kTrailers[in.Byte() % (sizeof kTrailers / sizeof kTrailers[0])];
    return body + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputTaker in(data, size);
    int choice = in.Byte();
    size_t cuts = (choice >> 1) % 4;
    size_t sizeBytes = std::min<size_t>(in.Left(), 16 * cuts);
    InputTaker sizes(data + 1, sizeBytes);
    InputTaker rest(data + 1 + sizeBytes, in.Left() - sizeBytes);

    std::string body, expected;
    if (choice & 1) {
        body = BuildBody(rest, expected);
        body += "trailing bytes: 5\r\nhello\r\n";
    } else {
        body = rest.Rest();
    }
    Decoded whole = Decode(body, nullptr);
    Decoded cut = Decode(body, &sizes);
    FUZZ_CHECK(cut == whole);
    FUZZ_CHECK(!(whole.done && whole.broken));
    if (choice & 1)
        FUZZ_CHECK(whole.done && whole.data == expected);
    return 0;
}
