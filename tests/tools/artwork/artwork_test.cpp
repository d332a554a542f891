/*
 * Checks the data files byte for byte against what the artwork code draws now. It also decodes the
 * clip and reads the bitmap header to check sizes, the frame count, and that no two frames are
 * alike.
 */
#include "tools/artwork/artwork.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

std::vector<uint8_t> Shipped(const char* name) {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    // A missing file reads as empty and fails the comparisons.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(Artwork, ShippedFilesAreWhatTheToolDraws) {
    EXPECT_EQ(Shipped("Gears-03.avi"), EncodeAvi(GearsClip()));
    EXPECT_EQ(Shipped("banner.bmp"), BannerBmp());
}

TEST(Artwork, GearsLoopThroughFourteenDistinctFrames) {
    AviMovie movie;
    std::string error;
    ASSERT_TRUE(DecodeAvi(Shipped("Gears-03.avi"), movie, error)) << error;
    EXPECT_EQ(movie.width, 58);
    EXPECT_EQ(movie.height, 40);
    ASSERT_EQ(movie.frames.size(), 14u);
    // Equal frames collapse in the set, so a size of 14 means all frames differ.
    std::set<std::vector<uint32_t>> distinct(movie.frames.begin(), movie.frames.end());
    EXPECT_EQ(distinct.size(), 14u);
    // Corners show the windows' background, so the clip sits on any form.
    EXPECT_EQ(movie.frames[0][0], 0xFFD4D0C8u);
}

TEST(Artwork, BannerIsA24BitBitmapOf580By96) {
    std::vector<uint8_t> bmp = Shipped("banner.bmp");
    ASSERT_GE(bmp.size(), 54u);
    auto u32 = [&](size_t at) {
        // Reads a little-endian 32-bit header field at byte offset at.
        return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24;
    };
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(u32(18), 580u);
    EXPECT_EQ(u32(22), 96u);
    EXPECT_EQ(bmp[28], 24);
    // A row of 580 × 3 = 1740 bytes is already a multiple of four, so there is no padding: 54 +
    // 1740 × 96 = 167094.
    EXPECT_EQ(bmp.size(), 54u + 580 * 3 * 96);
}
