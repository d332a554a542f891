#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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
  for (int i = 0; i < 16; ++i) s.palette.push_back(0x010203u * i);
  for (int n = 0; n < frames; ++n) s.frames.push_back(std::vector<uint8_t>(24, n + 1));
  s.frames[0][0] = 9;  // top-left pixel of the first frame differs
  return s;
}

String WriteClip(const AviSource& s, const String& name) {
  String path = (std::filesystem::temp_directory_path() / name).string();
  std::vector<uint8_t> bytes = EncodeAvi(s);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

}  // namespace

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
    EXPECT_EQ(movie.frames[0][0], 0xFF000000u | (0x010203u * 9)) << rle;  // top row first
    EXPECT_EQ(movie.frames[0][1], 0xFF000000u | 0x010203u) << rle;
    EXPECT_EQ(movie.frames[2][23], 0xFF000000u | (0x010203u * 3)) << rle;
  }
}

TEST(AviFormat, Rle8DeltaAndAbsoluteRunsKeepUntouchedPixels) {
  std::vector<uint8_t> indices(4 * 2, 7);  // previous frame: all 7
  // Bottom row: absolute run 1 2 3, then end of line; a delta skips to
  // column 2 of the top row, where a run of two 5s ends the bitmap.
  const uint8_t data[] = {0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 0, 2, 5, 0, 1};
  ASSERT_TRUE(DecodeRle8(data, sizeof data, 4, 2, indices));
  EXPECT_EQ(indices, (std::vector<uint8_t>{7, 7, 5, 5, 1, 2, 3, 7}));
  const uint8_t overrun[] = {9, 1};
  EXPECT_FALSE(DecodeRle8(overrun, sizeof overrun, 4, 2, indices));
}

TEST(AviFormat, RefusesWhatItCannotPlay) {
  std::string error;
  AviMovie movie;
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
  ASSERT_TRUE(anim.Open());
  EXPECT_EQ(anim.FrameCount(), 5);
  EXPECT_EQ(anim.Width(), 6);  // sized to the clip
  anim.SetStopFrame(3);
  anim.Play(1, anim.StopFrame(), 0);
  std::vector<int> frames{anim.CurrentFrame()};
  for (int i = 0; i < 6; ++i) {
    anim.StepFrame();
    frames.push_back(anim.CurrentFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  anim.Stop();
  anim.StepFrame();
  EXPECT_EQ(anim.CurrentFrame(), 1);
  EXPECT_FALSE(anim.Active());

  anim.Play(0, 1, 2);  // twice through, then it stops on the last frame
  for (int i = 0; i < 5; ++i) anim.StepFrame();
  EXPECT_FALSE(anim.Active());
  EXPECT_EQ(anim.CurrentFrame(), 1);
  std::remove(path.c_str());
}

TEST(Animate, MissingClipLeavesTheControlEmpty) {
  TForm form(nullptr);
  TAnimate anim(&form);
  anim.SetFileName("no-such-clip.avi");
  EXPECT_FALSE(anim.Open());
  anim.Play(0, 13, 0);
  EXPECT_FALSE(anim.Active());
}
