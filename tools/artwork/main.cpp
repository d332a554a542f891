// Writes the clip "Gears-03.avi" and the banner "banner.bmp" into the
// directory named on the command line (the source tree's data folder).
#include <cstdio>
#include <string>

#include "tools/artwork/artwork.h"
#include "tools/artwork/raster.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artwork DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = WriteFile(dir + "/Gears-03.avi", EncodeAvi(GearsClip())) &&
              WriteFile(dir + "/banner.bmp", BannerBmp());
    if (!ok)
        std::fprintf(stderr, "artwork: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
