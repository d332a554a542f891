// The animation control's clip reader. Any bytes are refused with a reason or
// give frames of the clip's size; a clip the artwork tool writes, plain or
// run-length encoded, gives back exactly the pictures it was made from.

#include "fuzzsupport.h"
#include "platform/vcl/aviformat.h"

#include <string>
#include <vector>

namespace {

void CheckAnyBytes(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    AviMovie movie;
    std::string error;
    if (!DecodeAvi(file, movie, error)) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    FUZZ_CHECK(movie.width > 0 && movie.height > 0 && !movie.frames.empty());
    for (const std::vector<uint32_t>& frame : movie.frames)
        FUZZ_CHECK(frame.size() == static_cast<size_t>(movie.width) * movie.height);
}

// A small clip built from the input: size, palette and frames.
AviSource SourceFrom(InputTaker& in) {
    AviSource source;
    source.width = 1 + in.Byte() % 24;
    source.height = 1 + in.Byte() % 24;
    source.rle = in.Byte() & 1;
    size_t colours = 1 + in.Byte();
    for (size_t i = 0; i < colours; ++i)
        source.palette.push_back(uint32_t(in.Byte()) << 16 | uint32_t(in.Byte()) << 8 | in.Byte());
    size_t frames = 1 + in.Byte() % 4;
    size_t pixels = static_cast<size_t>(source.width) * source.height;
    for (size_t f = 0; f < frames; ++f) {
        std::vector<uint8_t> indices(pixels);
        for (uint8_t& index : indices)
            index = static_cast<uint8_t>(in.Byte() % colours);
        source.frames.push_back(indices);
    }
    return source;
}

void CheckRoundTrip(const uint8_t* data, size_t size) {
    InputTaker in(data, size);
    AviSource source = SourceFrom(in);
    AviMovie movie;
    std::string error;
    FUZZ_CHECK(DecodeAvi(EncodeAvi(source), movie, error));
    FUZZ_CHECK(movie.width == source.width && movie.height == source.height);
    FUZZ_CHECK(movie.frames.size() == source.frames.size());
    for (size_t f = 0; f < source.frames.size(); ++f)
        for (size_t i = 0; i < source.frames[f].size(); ++i)
            FUZZ_CHECK(movie.frames[f][i] == (0xFF000000u | source.palette[source.frames[f][i]]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckAnyBytes(data, size);
    CheckRoundTrip(data, size);
    return 0;
}
