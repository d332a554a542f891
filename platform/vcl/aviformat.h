// AVI clips as the animation control plays them: one video stream of
// 8-bit frames (uncompressed or run-length encoded) or 24-bit
// uncompressed frames. No Qt here: the artwork tool writes clips with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AviMovie {
    int width = 0;
    int height = 0;
    int microSecPerFrame = 100000;
    std::vector<std::vector<uint32_t>> frames; // 0xFFRRGGBB, top row first
};

// False, with the reason, for anything but the clips described above.
bool DecodeAvi(const std::vector<uint8_t>& file, AviMovie& out, std::string& error);
bool ReadAviFile(const std::string& path, AviMovie& out, std::string& error);

// Run-length decoding of one 8-bit frame onto the previous frame's
// indices (rows bottom-up, as the bitmap stores them); false on overrun.
bool DecodeRle8(
    const uint8_t* data, size_t size, int width, int height, std::vector<uint8_t>& indices);

struct AviSource {
    int width = 0;
    int height = 0;
    int microSecPerFrame = 100000;
    std::vector<uint32_t> palette;            // 0x00RRGGBB, at most 256
    std::vector<std::vector<uint8_t>> frames; // palette indices, top row first
    bool rle = false;
};

std::vector<uint8_t> EncodeAvi(const AviSource& source);
// Rows bottom-up as runs, each row closed by an end of line.
std::vector<uint8_t> EncodeRle8(const std::vector<uint8_t>& indices, int width, int height);
