/*
 * Reads and writes whole files in binary mode, so bytes such as CR LF pass unchanged; existence is
 * checked with access and F_OK.
 */
#include "files.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes, int mode) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // chmod runs.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    if (mode >= 0)
        chmod(path.c_str(), static_cast<mode_t>(mode));
}

bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}
