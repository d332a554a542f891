// The console's own artwork: the turning gears of the wait window and the
// running panel, and the banner of the splash and the About page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/aviformat.h"

constexpr int kGearsWidth = 58, kGearsHeight = 40, kGearsFrames = 14;
constexpr int kBannerWidth = 580, kBannerHeight = 96;

// 14 frames that loop seamlessly (each gear turns by one tooth), RLE8.
AviSource GearsClip();
std::vector<uint8_t> BannerBmp();
