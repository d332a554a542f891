/*
 * Supplies the pieces the artwork is drawn from. These are a point test for a gear outline, 4 × 4
 * supersampled coverage built on that test, linear colour mixing, a 5 × 7 capital font, a 24-bit
 * bitmap encoder and a binary file write.
 */
#include "tools/artwork/raster.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Inside the gear's outline at a point relative to its centre.
bool InsideGear(const Gear& g, double dx, double dy) {
    double r = std::sqrt(dx * dx + dy * dy);
    // For pitch 12.5 the addendum is 2.8, so teeth run from 9.7 to 15.3; the axle hole below has
    // radius 2.75.
    double addendum = g.pitch * 0.16 + 0.8;
    if (r > g.pitch + addendum)
        return false;
    if (r < g.pitch * 0.22)
        return false; // the axle hole
    // phase is the position within one tooth period, wrapped into [0, 1) by the floor even for
    // negative angles.
    double theta = std::atan2(dy, dx) - g.angle;
    double phase = theta * g.teeth / (2 * kPi);
    phase -= std::floor(phase);
    // A tooth is a trapezoid: flanks over 0.15 of the pitch each side.
    double height;
    // The tooth rises over 0–0.15, stays flat to 0.45, falls to 0.6, then leaves a gap to 1. Phase
    // 0.5 gives height 2/3 and an outer radius of pitch + addendum / 3.
    if (phase < 0.15)
        height = phase / 0.15;
    else if (phase < 0.45)
        height = 1;
    else if (phase < 0.6)
        height = (0.6 - phase) / 0.15;
    else
        height = 0;
    double outer = g.pitch - addendum + 2 * addendum * height;
    if (r > outer)
        return false;
    // Four lightening holes between hub and rim turn with the gear.
    for (int k = 0; k < 4; ++k) {
        // Hole centres sit 0.55 pitch out, with radius 0.2 pitch. For pitch 12.5 the holes span
        // 4.375 to 9.375, between the axle hole and the root.
        double a = g.angle + k * kPi / 2 + kPi / 4;
        double hx = std::cos(a) * g.pitch * 0.55, hy = std::sin(a) * g.pitch * 0.55;
        double d = std::hypot(dx - hx, dy - hy);
        if (d < g.pitch * 0.2)
            return false;
    }
    return true;
}

struct Letter {
    char c;
    const char* rows[7];
};

const Letter kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

} // namespace

// Samples the centres of a 4 × 4 grid inside pixel (x, y), at offsets 0.125 to 0.875. The result
// is a multiple of 1/16: 12 samples inside give 0.75.
double GearCoverage(const Gear& gear, int x, int y) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            inside += InsideGear(gear, x + (sx + 0.5) / 4 - gear.cx, y + (sy + 0.5) / 4 - gear.cy);
    return inside / 16.0;
}

// t 0 gives a and t 1 gives b. q − p is computed in int, so it may be negative: 212 mixed toward
// 70 at 0.5 gives 141.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto m = [t](uint8_t p, uint8_t q) {
        return static_cast<uint8_t>(std::lround(p + (q - p) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels) {
    // Rows are padded to four bytes: a width of 3 gives 9 bytes, rounded up to 12.
    int stride = (width * 3 + 3) & ~3;
    uint32_t imageSize = static_cast<uint32_t>(stride * height);
    std::vector<uint8_t> out(54 + imageSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    // A positive height marks rows stored bottom-up; compression, at offset 30, stays 0 from the
    // zero fill.
    put32(18, width);
    put32(22, height);
    out[26] = 1;
    out[28] = 24;
    put32(34, imageSize);
    put32(38, 2835); // 72 dpi
    put32(42, 2835);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // File row y holds picture row height − 1 − y, with each pixel in blue, green, red
            // order; the padding bytes stay zero.
            const Rgb& p = pixels[static_cast<size_t>(height - 1 - y) * width + x];
            size_t at = 54 + static_cast<size_t>(y) * stride + 3 * x;
            out[at] = p.b;
            out[at + 1] = p.g;
            out[at + 2] = p.r;
        }
    return out;
}

// Linear search. A character with no entry, such as a space, is blank. column must be 0–4 and row
// 0–6.
bool GlyphPixel(char c, int column, int row) {
    for (const Letter& l : kFont)
        if (l.c == c)
            return l.rows[row][column] == '#';
    return false;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // True only when the file opened and the write left the stream good.
    return static_cast<bool>(out);
}
