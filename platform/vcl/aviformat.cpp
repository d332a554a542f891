/*
 * Decodes AVI clips into 32-bit frames and encodes palette-indexed clips. Reader walks the RIFF
 * tree recursively and takes the first stream format as the video format, which sizes its index
 * and pixel buffers. Each stream-0 frame chunk then becomes a whole frame appended to the movie.
 * The buffers persist because RLE frames and empty chunks build on the previous picture. The
 * encoder encodes every frame first to learn the largest, then writes headers, frame chunks and an
 * index, back-patching each chunk's size when it closes.
 */
#include "platform/vcl/aviformat.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Bounds that keep a damaged or hostile clip from exhausting the stack or
// memory: the shipped clip is a few thousand pixels a frame.
constexpr int kMaxNesting = 16;
// A clip of 100 by 100 frames, 10000 pixels each, is allowed at most 1677 frames.
constexpr size_t kMaxPixels = size_t(1) << 24; // all frames together

uint32_t U32(const uint8_t* p) {
    // Little-endian read; the top byte is cast first so shifting it into bit 31 stays unsigned.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool Is(const uint8_t* p, const char* fourcc) {
    return std::memcmp(p, fourcc, 4) == 0;
}

struct Stream {
    int bitCount = 0;
    // compression stays -1 and found stays false until a format chunk is accepted.
    int compression = -1;
    int dibWidth = 0, dibHeight = 0;
    std::vector<uint32_t> palette;
    bool found = false;
};

class Reader {
  public:
    Reader(const std::vector<uint8_t>& f, AviMovie& m, std::string& e)
        : file(f), movie(m), error(e) {}
    bool Run();

  private:
    bool Fail(const std::string& why) {
        error = why;
        return false;
    }
    bool Walk(size_t begin, size_t end, int depth);
    bool Chunk(const uint8_t* id, const uint8_t* data, size_t size);
    bool Format(const uint8_t* data, size_t size);
    bool Frame(const uint8_t* data, size_t size, bool compressed);
    void Emit();

    const std::vector<uint8_t>& file;
    AviMovie& movie;
    std::string& error;
    Stream video;
    // indices holds the current 8-bit frame top row first, pixels the current colour frame; both
    // keep the previous frame between chunks.
    std::vector<uint8_t> indices;
    std::vector<uint32_t> pixels;
};

bool Reader::Run() {
    if (file.size() < 12 || !Is(&file[0], "RIFF") || !Is(&file[8], "AVI "))
        return Fail("not an AVI file");
    // Only the RIFF body is walked, from after the form type to the smaller of the file end and
    // the declared RIFF size.
    if (!Walk(12, std::min<size_t>(file.size(), 8 + size_t(U32(&file[4]))), 0))
        return false;
    if (!video.found)
        return Fail("no video stream");
    if (movie.frames.empty())
        return Fail("no frames");
    return true;
}

bool Reader::Walk(size_t begin, size_t end, int depth) {
    if (depth > kMaxNesting)
        return Fail("lists nested too deep");
    size_t pos = begin;
    // Each chunk is an id, a 32-bit size and data padded to even length; a trailing fragment
    // shorter than a header is ignored.
    while (pos + 8 <= end) {
        const uint8_t* id = &file[pos];
        size_t size = U32(&file[pos + 4]);
        // Written as a subtraction so a huge size cannot wrap the sum; pos + 8 <= end holds here.
        if (size > end - pos - 8)
            return Fail("chunk runs past the end of the file");
        if (Is(id, "LIST")) {
            if (size < 4)
                return Fail("short list");
            // A list's children start after its four-byte list type, 12 bytes in, and end with its
            // data.
            if (!Walk(pos + 12, pos + 8 + size, depth + 1))
                return false;
        } else if (!Chunk(id, &file[pos + 8], size)) {
            return false;
        }
        // Odd sizes skip a pad byte: a 5-byte chunk advances pos by 14.
        pos += 8 + size + (size & 1);
    }
    return true;
}

bool Reader::Chunk(const uint8_t* id, const uint8_t* data, size_t size) {
    if (Is(id, "avih")) {
        if (size < 40)
            return Fail("short main header");
        // The frame size is the stream format's alone: a main header may come
        // after it, once the frame buffers are sized.
        movie.microSecPerFrame = static_cast<int>(U32(data));
        return true;
    }
    if (Is(id, "strf") && !video.found)
        return Format(data, size);
    // Frame chunks of stream 00 only, "00db" uncompressed and "00dc" compressed, and only after
    // the format has sized the buffers.
    bool frame = id[0] == '0' && id[1] == '0' && (id[2] == 'd') && (id[3] == 'b' || id[3] == 'c');
    if (frame && video.found)
        return Frame(data, size, id[3] == 'c');
    return true;
}

bool Reader::Format(const uint8_t* data, size_t size) {
    if (size < 40)
        return Fail("short video format");
    uint32_t headerSize = U32(data);
    // Read as signed, so a negative height is rejected by the size check below.
    video.dibWidth = static_cast<int32_t>(U32(data + 4));
    video.dibHeight = static_cast<int32_t>(U32(data + 8));
    video.bitCount = U16(data + 14);
    video.compression = static_cast<int>(U32(data + 16));
    uint32_t colours = U32(data + 32);
    bool supported = (video.bitCount == 8 && (video.compression == 0 || video.compression == 1)) ||
                     (video.bitCount == 24 && video.compression == 0);
    if (!supported)
        return Fail("only 8-bit uncompressed or RLE8 and 24-bit uncompressed clips");
    if (video.dibWidth <= 0 || video.dibHeight <= 0 || video.dibWidth > 4096 ||
        video.dibHeight > 4096)
        return Fail("bad frame size");
    if (video.bitCount == 8) {
        // A colour count of 0 or above 256 means a full 256-entry table.
        if (colours == 0 || colours > 256)
            colours = 256;
        // The palette follows the header, whose own size may exceed 40, at four bytes a colour;
        // 64-bit sums keep the bound from wrapping.
        if (headerSize < 40 || uint64_t(headerSize) + uint64_t(colours) * 4 > size)
            return Fail("short palette");
        for (uint32_t i = 0; i < colours; ++i) {
            const uint8_t* q = data + headerSize + 4 * i;
            // Stored blue, green, red, reserved; the reserved byte is dropped and alpha set
            // opaque.
            video.palette.push_back(0xFF000000u | q[2] << 16 | q[1] << 8 | q[0]);
        }
        // Padding to 256 entries lets any index byte map to a colour.
        video.palette.resize(256, 0xFF000000u);
    }
    movie.width = video.dibWidth;
    movie.height = video.dibHeight;
    indices.assign(static_cast<size_t>(movie.width) * movie.height, 0);
    pixels.assign(indices.size(), 0xFF000000u);
    video.found = true;
    return true;
}

bool Reader::Frame(const uint8_t* data, size_t size, bool compressed) {
    int w = movie.width, h = movie.height;
    // Checked before decoding, so the pixels of all emitted frames together stay within
    // kMaxPixels.
    if ((movie.frames.size() + 1) * indices.size() > kMaxPixels)
        return Fail("clip too large");
    if (size == 0) { // a dropped frame repeats the previous one
        Emit();
        return true;
    }
    // RLE data decodes onto the previous indices, so pixels a run or delta skips keep their old
    // values.
    if (video.compression == 1 || (compressed && video.bitCount == 8 && video.compression != 0)) {
        if (!DecodeRle8(data, size, w, h, indices))
            return Fail("damaged RLE8 frame");
    } else if (video.bitCount == 8) {
        // Rows are padded to four bytes: width 5 gives stride 8, so a 5 by 3 frame needs 24 bytes.
        size_t stride = (static_cast<size_t>(w) + 3) & ~size_t(3);
        if (size < stride * h)
            return Fail("short frame");
        // The file stores the bottom row first; data row y becomes row h - 1 - y.
        for (int y = 0; y < h; ++y)
            std::memcpy(&indices[static_cast<size_t>(h - 1 - y) * w], data + stride * y, w);
    } else {
        // Three bytes a pixel: width 5 gives 15 bytes, rounded up to 16.
        size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
        if (size < stride * h)
            return Fail("short frame");
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* q = data + stride * y + 3 * x;
                pixels[static_cast<size_t>(h - 1 - y) * w + x] =
                    0xFF000000u | q[2] << 16 | q[1] << 8 | q[0];
            }
        // 24-bit frames go straight to the movie, without Emit's palette step.
        movie.frames.push_back(pixels);
        return true;
    }
    Emit();
    return true;
}

void Reader::Emit() {
    // A 24-bit clip's pixels still hold its last frame, so an empty chunk repeats it.
    if (video.bitCount == 8)
        for (size_t i = 0; i < indices.size(); ++i)
            pixels[i] = video.palette[indices[i]];
    movie.frames.push_back(pixels);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A four-character code as the source spells it: the literal's four
// characters and its terminator, which is not written. The array type keeps
// the length in sight of the compiler and of the reader.
using FourCC = char[5];

void PutId(std::vector<uint8_t>& out, const FourCC& id) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(id[i]));
}

// Opens a chunk; returns where its size goes.
size_t Open(std::vector<uint8_t>& out, const FourCC& id) {
    PutId(out, id);
    // at marks the placeholder size written next, which Close fills in.
    size_t at = out.size();
    Put32(out, 0);
    return at;
}

// Opens a chunk whose data starts with a form or list type ("RIFF", "LIST").
size_t OpenList(std::vector<uint8_t>& out, const FourCC& id, const FourCC& listType) {
    size_t at = Open(out, id);
    PutId(out, listType);
    return at;
}

void Close(std::vector<uint8_t>& out, size_t at) {
    // The size counts the data after the four size bytes; the pad byte for an odd size is not
    // counted, but an enclosing chunk's size includes it.
    uint32_t size = static_cast<uint32_t>(out.size() - at - 4);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(size >> (8 * i));
    if (size & 1)
        out.push_back(0);
}

std::vector<uint8_t> RawFrame(const std::vector<uint8_t>& indices, int w, int h) {
    // The reader's 8-bit path in reverse: bottom row first, each row padded to four bytes with
    // zeros.
    size_t stride = (static_cast<size_t>(w) + 3) & ~size_t(3);
    std::vector<uint8_t> out(stride * h, 0);
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[stride * y], &indices[static_cast<size_t>(h - 1 - y) * w], w);
    return out;
}

void MainHeader(std::vector<uint8_t>& out, const AviSource& s, uint32_t largest) {
    size_t at = Open(out, "avih");
    Put32(out, s.microSecPerFrame);
    // Bytes per second from the largest frame: 1000 bytes at 100000 microseconds a frame gives
    // 10000.
    Put32(out, static_cast<uint32_t>(largest * 1000000ull / s.microSecPerFrame));
    Put32(out, 0);
    Put32(out, 0x10); // has an index
    Put32(out, static_cast<uint32_t>(s.frames.size()));
    Put32(out, 0);
    Put32(out, 1);
    Put32(out, largest);
    Put32(out, s.width);
    Put32(out, s.height);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    Close(out, at);
}

void StreamHeaders(std::vector<uint8_t>& out, const AviSource& s, uint32_t largest) {
    size_t list = OpenList(out, "LIST", "strl");
    size_t at = Open(out, "strh");
    PutId(out, "vids");
    Put32(out, s.rle ? 0x656C726D /* mrle */ : 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // The rate 1000000 over the scale microSecPerFrame is the frame rate, 10 a second for 100000.
    Put32(out, s.microSecPerFrame);
    Put32(out, 1000000);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(s.frames.size()));
    Put32(out, largest);
    Put32(out, 0xFFFFFFFF);
    Put32(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(s.width));
    Put16(out, static_cast<uint16_t>(s.height));
    Close(out, at);
    at = Open(out, "strf");
    // A 40-byte bitmap header: one plane, 8 bits, compression 1 for RLE8, the largest frame as
    // image size, 256 colours used.
    Put32(out, 40);
    Put32(out, s.width);
    Put32(out, s.height);
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, s.rle ? 1 : 0);
    Put32(out, largest);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 256);
    Put32(out, 0);
    for (size_t i = 0; i < 256; ++i) {
        // Indices past the given palette are written black; the masks clear the high byte, so each
        // entry goes out as blue, green, red and a zero.
        uint32_t c = i < s.palette.size() ? s.palette[i] : 0;
        Put32(out, (c & 0xFF) << 0 | (c & 0xFF00) | (c & 0xFF0000));
    }
    Close(out, at);
    Close(out, list);
}

} // namespace

bool DecodeRle8(
    const uint8_t* data, size_t size, int width, int height, std::vector<uint8_t>& indices) {
    // x and y count from the bottom-left as the bitmap does; put flips y into the top-first
    // indices.
    int x = 0, y = 0;
    size_t i = 0;
    auto put = [&](uint8_t v) {
        // A run or literal past the row end or the last row fails the frame rather than wrapping.
        if (x >= width || y >= height)
            return false;
        indices[static_cast<size_t>(height - 1 - y) * width + x++] = v;
        return true;
    };
    // Reads pairs until fewer than two bytes remain; data ending without an end-of-bitmap code
    // still succeeds.
    while (i + 1 < size) {
        uint8_t count = data[i++], value = data[i++];
        // count 0 is an escape: 0 ends the line, 1 the bitmap, 2 starts a delta, 3 and above a
        // literal of that many bytes padded to even length.
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                if (!put(value))
                    return false;
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (i + 1 >= size)
                return false;
            // A delta only moves the position; skipped pixels keep the previous frame's indices.
            x += data[i++];
            y += data[i++];
        } else {
            if (i + value > size)
                return false;
            for (int k = 0; k < value; ++k)
                if (!put(data[i++]))
                    return false;
            // A literal of 3 bytes is followed by one pad byte.
            if (value & 1)
                ++i;
        }
    }
    return true;
}

bool DecodeAvi(const std::vector<uint8_t>& file, AviMovie& out, std::string& error) {
    // Starts from an empty movie so frames of an earlier decode never mix in.
    out = AviMovie();
    return Reader(file, out, error).Run();
}

bool ReadAviFile(const std::string& path, AviMovie& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return DecodeAvi(bytes, out, error);
}

std::vector<uint8_t> EncodeRle8(const std::vector<uint8_t>& indices, int width, int height) {
    std::vector<uint8_t> out;
    // The bottom row goes first: y starts at height - 1, the last row of the top-first indices.
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = &indices[static_cast<size_t>(y) * width];
        for (int x = 0; x < width;) {
            int run = 1;
            // Runs stop at 255 or at the row end, so none crosses a row: 3, 3, 3, 7 encodes as 3 3
            // 1 7 then 0 0.
            while (x + run < width && run < 255 && row[x + run] == row[x])
                ++run;
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[x]);
            x += run;
        }
        out.push_back(0);
        // The top row, written last, ends with end of bitmap (0 1) instead of end of line.
        out.push_back(y == 0 ? 1 : 0);
    }
    return out;
}

std::vector<uint8_t> EncodeAvi(const AviSource& s) {
    std::vector<std::vector<uint8_t>> frames;
    uint32_t largest = 0;
    // Frames are encoded before any header because the headers need the largest frame size.
    for (const auto& f : s.frames) {
        frames.push_back(s.rle ? EncodeRle8(f, s.width, s.height) : RawFrame(f, s.width, s.height));
        largest = std::max<uint32_t>(largest, static_cast<uint32_t>(frames.back().size()));
    }
    std::vector<uint8_t> out;
    size_t riff = OpenList(out, "RIFF", "AVI ");
    size_t hdrl = OpenList(out, "LIST", "hdrl");
    MainHeader(out, s, largest);
    StreamHeaders(out, s, largest);
    Close(out, hdrl);
    size_t movi = OpenList(out, "LIST", "movi");
    std::vector<uint32_t> offsets;
    for (const auto& f : frames) {
        // Index offsets are measured from the "movi" list type, four bytes after its size field,
        // to each chunk's id.
        offsets.push_back(static_cast<uint32_t>(out.size() - (movi + 4)));
        size_t at = Open(out, s.rle ? "00dc" : "00db");
        out.insert(out.end(), f.begin(), f.end());
        Close(out, at);
    }
    Close(out, movi);
    size_t idx = Open(out, "idx1");
    for (size_t i = 0; i < frames.size(); ++i) {
        PutId(out, s.rle ? "00dc" : "00db");
        // Each idx1 entry is 16 bytes: id, flags, offset and data size.
        Put32(out, 0x10); // key frame
        Put32(out, offsets[i]);
        Put32(out, static_cast<uint32_t>(frames[i].size()));
    }
    Close(out, idx);
    // Closed last, after idx1, so the RIFF size covers the whole file less its first eight bytes.
    Close(out, riff);
    return out;
}
