/*
 * Draws the gears clip as palette-indexed frames and the banner as RGB pixels. The palette holds
 * the background at index 0, then 17 shades toward steel at 1–17 and 17 toward brass at 18–34.
 * Each frame picks an index per pixel from the two gears' coverage. The banner is a gradient with
 * gears blended in and text from the 5 × 7 font.
 */
#include "tools/artwork/artwork.h"

#include <cmath>

#include "tools/artwork/raster.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgb kFace{212, 208, 200}; // the windows' background
const Rgb kSteel{70, 90, 130};
const Rgb kBrass{190, 140, 40};
constexpr int kShades = 17; // coverage levels per gear colour

// Packs as 0xRRGGBB, with the top byte left zero.
uint32_t Packed(Rgb c) {
    return static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

// The two meshing gears of one frame of the loop.
void GearsAt(int frame, Gear& big, Gear& small) {
    // Over the loop the big gear turns back by one of its 12 teeth and the small one forward by
    // one of its 8, so they advance the same number of teeth.
    double turn = static_cast<double>(frame) / kGearsFrames;
    big = {19.5, 21.5, 12.5, 12, -turn * 2 * kPi / 12};
    // Pitch radii follow the tooth counts (12.5 and about 8.33), and the centres sit their sum
    // apart, about 20.83. The small gear lies 20 degrees toward smaller y, near (39.1, 14.4).
    double distance = 12.5 + 12.5 * 8 / 12;
    double dir = -20 * kPi / 180;
    small = {big.cx + distance * std::cos(dir),
             big.cy + distance * std::sin(dir),
             12.5 * 8 / 12,
             8,
             turn * 2 * kPi / 8 + kPi / 8};
}

// Coverage 0–1 maps to 0–16 above base: coverage 0.5 with base 1 gives index 9.
uint8_t Shade(double coverage, int base) {
    return static_cast<uint8_t>(base + std::lround(coverage * (kShades - 1)));
}

} // namespace

AviSource GearsClip() {
    AviSource clip;
    clip.width = kGearsWidth;
    clip.height = kGearsHeight;
    clip.microSecPerFrame = 66667;
    clip.rle = true;
    // Index 0 is the background; then a ramp per gear from background to metal.
    clip.palette.push_back(Packed(kFace));
    for (Rgb metal : {kSteel, kBrass})
        for (int s = 0; s < kShades; ++s)
            clip.palette.push_back(Packed(Mix(kFace, metal, s / 16.0)));
    for (int f = 0; f < kGearsFrames; ++f) {
        Gear big, small;
        GearsAt(f, big, small);
        // The frame is zero-filled, so a pixel that neither gear covers keeps the background
        // index.
        std::vector<uint8_t> frame(static_cast<size_t>(kGearsWidth) * kGearsHeight, 0);
        for (int y = 0; y < kGearsHeight; ++y)
            for (int x = 0; x < kGearsWidth; ++x) {
                double cb = GearCoverage(big, x, y), cs = GearCoverage(small, x, y);
                uint8_t& px = frame[static_cast<size_t>(y) * kGearsWidth + x];
                // The small gear wins where its coverage is at least as high. With cs 0.25 and cb
                // 0.5, the pixel gets a steel shade of the big gear.
                if (cs > 0 && cs >= cb)
                    px = Shade(cs, 1 + kShades);
                else if (cb > 0)
                    px = Shade(cb, 1);
            }
        clip.frames.push_back(frame);
    }
    return clip;
}

namespace {

void Text(std::vector<Rgb>& px, const char* text, int left, int top, int scale, Rgb colour) {
    for (int i = 0; text[i]; ++i)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!GlyphPixel(text[i], col, row))
                    continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        // Each character advances 6 × scale pixels, five columns plus a gap.
                        // Pixels past the right or bottom edge are dropped.
                        int x = left + i * 6 * scale + col * scale + dx, y = top + row * scale + dy;
                        if (x < kBannerWidth && y < kBannerHeight)
                            px[static_cast<size_t>(y) * kBannerWidth + x] = colour;
                    }
            }
}

} // namespace

std::vector<uint8_t> BannerBmp() {
    std::vector<Rgb> px(static_cast<size_t>(kBannerWidth) * kBannerHeight);
    const Rgb left{16, 36, 84}, right{40, 110, 150};
    // The gradient runs blue from left to right and darkens toward the bottom by y / 400, reaching
    // 95 / 400 on the last row.
    for (int y = 0; y < kBannerHeight; ++y)
        for (int x = 0; x < kBannerWidth; ++x)
            px[static_cast<size_t>(y) * kBannerWidth + x] =
                Mix(Mix(left, right, x / double(kBannerWidth)), Rgb{0, 0, 0}, y / 400.0);
    // Large gears fading into the right end.
    const Gear gears[] = {{500, 50, 42, 16, 0.1}, {430, 14, 24, 10, 0.3}, {560, 92, 20, 8, 0.5}};
    // Columns start at 330, which is left of every gear here; the one at x 430 reaches only to
    // about 401.
    for (const Gear& g : gears)
        for (int y = 0; y < kBannerHeight; ++y)
            for (int x = 330; x < kBannerWidth; ++x) {
                double c = GearCoverage(g, x, y);
                Rgb& p = px[static_cast<size_t>(y) * kBannerWidth + x];
                if (c > 0)
                    p = Mix(p, Rgb{120, 170, 200}, c * 0.45);
            }
    // At scale 6 each letter is 30 × 42 pixels, so the title runs from x 24 to about 270.
    Text(px, "KORVANE", 24, 14, 6, Rgb{255, 255, 255});
    Text(px, "PATCH MONITORING CONSOLE", 26, 68, 2, Rgb{200, 220, 240});
    return EncodeBmp24(kBannerWidth, kBannerHeight, px);
}
