/*
 * Tests the AVI reader and the animation control built on it. Small clips are built in memory with
 * EncodeAvi from an AviSource. The shipped 58 x 40 clip of 14 frames is read from the source tree
 * and patched in place with Find and Put32 to make malformed files. DecodeAvi must either decode
 * each file or return false with the expected reason in its error string. The TAnimate tests write
 * a clip to the temp directory, open it by file name and advance playback one StepFrame call at a
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/vcl/aviformat.h"
#include "platform/vcl/vcl.h"

namespace {

// Frame n of a 6 x 4 clip: every pixel holds palette index n + 1.
AviSource Numbered(int frames, bool rle) {
    AviSource s;
    s.width = 6;
    s.height = 4;
    s.microSecPerFrame = 50000;
    s.rle = rle;
    // Palette entry i is 0x010203 × i, so a pixel of index k decodes to 0x010203 × k with full
    // alpha.
    for (int i = 0; i < 16; ++i)
        s.palette.push_back(0x010203u * i);
    for (int n = 0; n < frames; ++n)
        s.frames.push_back(std::vector<uint8_t>(24, n + 1));
    s.frames[0][0] = 9; // top-left pixel of the first frame differs
    return s;
}

String WriteClip(const AviSource& s, const String& name) {
    // The file lands in the system temp directory under the given name, and the caller removes it.
    String path = (std::filesystem::temp_directory_path() / name).string();
    std::vector<uint8_t> bytes = EncodeAvi(s);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// If the clip cannot be opened the vector comes back empty, and every test built on it fails.
std::vector<uint8_t> ShippedClip() {
    std::ifstream in(String(KV_SOURCE_DIR) + "/data/Gears-03.avi", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Writes v little-endian, the byte order of RIFF sizes and AVI header fields.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Returns the offset of the first four bytes equal to id, or bytes.size() when there is none.
size_t Find(const std::vector<uint8_t>& bytes, const char* id) {
    const uint8_t* p = std::search(bytes.data(), bytes.data() + bytes.size(), id, id + 4);
    return static_cast<size_t>(p - bytes.data());
}

// The clip with a chunk put in front of its frame list, the RIFF size grown to match.
std::vector<uint8_t> WithChunkBeforeFrames(std::vector<uint8_t> bytes,
                                           const std::vector<uint8_t>& chunk) {
    // movi is the type of the frame list, which sits eight bytes after the start of its LIST
    // header (id and size), so the chunk goes in front of that whole list.
    size_t at = Find(bytes, "movi") - 8;
    bytes.insert(bytes.begin() + static_cast<long>(at), chunk.begin(), chunk.end());
    // The RIFF size at offset 4 counts every byte after the first eight; without this the inserted
    // bytes would lie outside the stated size.
    Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    return bytes;
}

// A main header claiming a 4096 x 4096 frame.
std::vector<uint8_t> LargeMainHeader() {
    // Chunk id, then the size 56 little-endian, then the 56-byte body, zeroed by the resize.
    std::vector<uint8_t> chunk{'a', 'v', 'i', 'h', 56, 0, 0, 0};
    chunk.resize(8 + 56, 0);
    // Body offsets 0, 32 and 36 of the AVI main header hold the microseconds per frame, the width
    // and the height.
    Put32(chunk, 8, 70000);
    Put32(chunk, 8 + 32, 4096);
    Put32(chunk, 8 + 36, 4096);
    return chunk;
}

// The palette's header size chosen so that it plus 256 colours of four
// bytes wraps to 40 in 32 bits.
std::vector<uint8_t> WrappingPaletteHeader(std::vector<uint8_t> bytes) {
    // Eight bytes past the strf id skip the id and the chunk size and land on the bitmap header's
    // own size field.
    Put32(bytes, Find(bytes, "strf") + 8, 0xFFFFFC28u);
    return bytes;
}

// The stream format claiming 4096 x 4096: each of the 14 frames would take 64 MiB.
std::vector<uint8_t> HugeFrames(std::vector<uint8_t> bytes) {
    size_t format = Find(bytes, "strf") + 8;
    // Width and height follow the four-byte header size; 14 frames of 64 MiB come to 896 MiB.
    Put32(bytes, format + 4, 4096);
    Put32(bytes, format + 8, 4096);
    return bytes;
}

// A RIFF of lists nested half a million deep.
std::vector<uint8_t> DeepLists() {
    const size_t depth = 500000;
    std::vector<uint8_t> bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    // Each level takes 12 bytes, so the file is 12 + 6,000,000 bytes long.
    bytes.resize(12 + 12 * depth);
    for (size_t i = 0; i < depth; ++i) {
        size_t at = 12 + 12 * i;
        std::memcpy(&bytes[at], "LIST", 4);
        // Each list's size runs to the end of the file, so every list encloses all the lists after
        // it and the nesting depth equals the count.
        Put32(bytes, at + 4, static_cast<uint32_t>(bytes.size() - at - 8));
        std::memcpy(&bytes[at + 8], "junk", 4);
    }
    Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    return bytes;
}

} // namespace

TEST(AviFormat, ShippedClipDecodes) {
    AviMovie movie;
    std::string error;
    // The damaged cases below are measured against these numbers of the intact clip.
    ASSERT_TRUE(DecodeAvi(ShippedClip(), movie, error)) << error;
    EXPECT_EQ(movie.width, 58);
    EXPECT_EQ(movie.height, 40);
    EXPECT_EQ(movie.frames.size(), 14u);
}

// The first four crashed the reader or took the memory of the machine.
TEST(AviFormat, DamagedClipsGiveFalseWithTheirReason) {
    // Each case gives the damage, the bytes and the exact error text expected; a null reason means
    // the file must still decode.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"main header after the stream format",
         WithChunkBeforeFrames(ShippedClip(), LargeMainHeader()),
         nullptr},
        {"palette offset wrapping", WrappingPaletteHeader(ShippedClip()), "short palette"},
        {"frames too large together", HugeFrames(ShippedClip()), "clip too large"},
        {"lists nested too deep", DeepLists(), "lists nested too deep"},
        {"chunk size past the end",
         [] {
             std::vector<uint8_t> b = ShippedClip();
             // 0xFFFFFFF8 plus the eight header bytes is exactly 2^32, which is zero in 32-bit
             // arithmetic; the expected reason shows the size must still count as running past the
             // end.
             Put32(b, Find(b, "strf") + 4, 0xFFFFFFF8u);
             return b;
         }(),
         "chunk runs past the end of the file"},
    };
    for (const auto& c : cases) {
        AviMovie movie;
        std::string error;
        bool decoded = DecodeAvi(c.bytes, movie, error);
        if (!c.reason) { // the frame size stays the stream format's
            ASSERT_TRUE(decoded) << c.what << ": " << error;
            EXPECT_EQ(movie.width, 58) << c.what;
            EXPECT_EQ(movie.height, 40) << c.what;
            EXPECT_EQ(movie.frames.size(), 14u) << c.what;
            continue;
        }
        // Failing is not enough: error must hold exactly this case's reason.
        EXPECT_FALSE(decoded) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }
}

TEST(AviFormat, DecodesUncompressedAndRle8Alike) {
    for (bool rle : {false, true}) {
        AviSource s = Numbered(3, rle);
        AviMovie movie;
        std::string error;
        ASSERT_TRUE(DecodeAvi(EncodeAvi(s), movie, error)) << error;
        EXPECT_EQ(movie.width, 6);
        EXPECT_EQ(movie.height, 4);
        EXPECT_EQ(movie.microSecPerFrame, 50000);
        ASSERT_EQ(movie.frames.size(), 3u);
        // The 9 put at s.frames[0][0] comes back at frames[0][0], so decoded rows start with the
        // top row. Index 1 beside it and index 3 at the last pixel of frame 2 check the rest, with
        // 0xFF alpha on each.
        EXPECT_EQ(movie.frames[0][0], 0xFF000000u | (0x010203u * 9)) << rle; // top row first
        EXPECT_EQ(movie.frames[0][1], 0xFF000000u | 0x010203u) << rle;
        EXPECT_EQ(movie.frames[2][23], 0xFF000000u | (0x010203u * 3)) << rle;
    }
}

TEST(AviFormat, Rle8DeltaAndAbsoluteRunsKeepUntouchedPixels) {
    std::vector<uint8_t> indices(4 * 2, 7); // previous frame: all 7
    // Bottom row: absolute run 1 2 3, then end of line; a delta skips to
    // column 2 of the top row, where a run of two 5s ends the bitmap.
    const uint8_t data[] = {0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 0, 2, 5, 0, 1};
    // 0 3 opens an absolute run of three indices, and the 0 after them pads it to an even length.
    // Then 0 0 ends the line, 0 2 2 0 is a delta of two columns and no rows, 2 5 is a run, and 0 1
    // ends the bitmap. The output is top row first, so the bottom row is indices 4 to 7, and index
    // 7 keeps its old 7.
    ASSERT_TRUE(DecodeRle8(data, sizeof data, 4, 2, indices));
    EXPECT_EQ(indices, (std::vector<uint8_t>{7, 7, 5, 5, 1, 2, 3, 7}));
    const uint8_t overrun[] = {9, 1};
    // A run of nine pixels in a row only four wide must be refused.
    EXPECT_FALSE(DecodeRle8(overrun, sizeof overrun, 4, 2, indices));
}

TEST(AviFormat, RefusesWhatItCannotPlay) {
    std::string error;
    AviMovie movie;
    // A RIFF of form type WAVE, then an encoded clip cut in half, then a path that does not exist.
    EXPECT_FALSE(DecodeAvi({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, movie, error));
    std::vector<uint8_t> bytes = EncodeAvi(Numbered(2, true));
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(DecodeAvi(bytes, movie, error));
    EXPECT_FALSE(ReadAviFile("/nonexistent/clip.avi", movie, error));
}

TEST(Animate, PlaysFramesFromStartToStopAndRepeats) {
    String path = WriteClip(Numbered(5, true), "kv_animate_test.avi");
    TForm form(nullptr);
    TAnimate anim(&form);
    anim.SetFileName(path);
    // Opening loads the five frames and sizes the control to the 6-pixel-wide clip.
    ASSERT_TRUE(anim.Open());
    EXPECT_EQ(anim.FrameCount(), 5);
    EXPECT_EQ(anim.Width(), 6); // sized to the clip
    anim.SetStopFrame(3);
    // With repeat 0 the range 1 to 3 loops until stopped: six steps give 2, 3, 1, 2, 3, 1.
    anim.Play(1, anim.StopFrame(), 0);
    std::vector<int> frames{anim.CurrentFrame()};
    for (int i = 0; i < 6; ++i) {
        anim.StepFrame();
        frames.push_back(anim.CurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    anim.Stop();
    // Once stopped, a step leaves the frame where Stop found it.
    anim.StepFrame();
    EXPECT_EQ(anim.CurrentFrame(), 1);
    EXPECT_FALSE(anim.Active());

    anim.Play(0, 1, 2); // twice through, then it stops on the last frame
    // Two passes over frames 0 and 1 take three steps (1, 0, 1); the other two fall on a stopped
    // control.
    for (int i = 0; i < 5; ++i)
        anim.StepFrame();
    EXPECT_FALSE(anim.Active());
    EXPECT_EQ(anim.CurrentFrame(), 1);
    std::remove(path.c_str());
}

TEST(Animate, MissingClipLeavesTheControlEmpty) {
    TForm form(nullptr);
    TAnimate anim(&form);
    anim.SetFileName("no-such-clip.avi");
    EXPECT_FALSE(anim.Open());
    // Play on a control with no clip leaves it inactive.
    anim.Play(0, 13, 0);
    EXPECT_FALSE(anim.Active());
}

TEST(Animate, DamagedClipLeavesTheControlEmpty) {
    String path = (std::filesystem::temp_directory_path() / "kv_animate_damaged.avi").string();
    std::vector<uint8_t> bytes = WrappingPaletteHeader(ShippedClip());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TForm form(nullptr);
    TAnimate anim(&form);
    anim.SetFileName(path);
    EXPECT_FALSE(anim.Open());
    // A clip that fails to decode leaves no frames behind.
    EXPECT_EQ(anim.FrameCount(), 0);
    anim.Play(0, 13, 0);
    EXPECT_FALSE(anim.Active());
    std::remove(path.c_str());
}
