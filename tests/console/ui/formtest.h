#pragma once
// Window tests: a fresh program directory holding the shipped artwork, made
// the current directory for the test's life, and a place for the PNG
// pictures of the windows under the test's binary directory.

#include "tempdir.h"

#include <unistd.h>

#include <filesystem>
#include <string>

class ProgramDirectory {
  public:
    ProgramDirectory() {
        namespace fs = std::filesystem;
        old = fs::current_path();
        dir = scratch.Path();
        for (const char* name : {"Gears-03.avi", "banner.bmp"})
            fs::copy_file(fs::path(KV_SOURCE_DIR) / "data" / name,
                          dir / name,
                          fs::copy_options::overwrite_existing);
        fs::current_path(dir);
    }
    ~ProgramDirectory() { std::filesystem::current_path(old); }
    std::filesystem::path dir;

  private:
    TempDir scratch{"kv-ui-"};
    std::filesystem::path old;
};

inline std::string PicturePath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(KV_BINARY_DIR) / "tests/console/ui/pictures";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}
