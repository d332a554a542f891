// A small raster of palette indices or RGB pixels for the artwork, with
// gears drawn by coverage (supersampled) so their edges are smooth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Gear {
    double cx, cy; // centre
    double pitch;  // pitch radius
    int teeth;
    double angle; // rotation in radians
};

// Fraction (0..1) of the pixel at x, y that the gear covers.
double GearCoverage(const Gear& gear, int x, int y);

struct Rgb {
    uint8_t r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t);

// 24-bit BMP, rows bottom-up.
std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels);

// Glyphs of a 5 x 7 pixel font for the banner's capitals and blanks.
bool GlyphPixel(char c, int column, int row);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
