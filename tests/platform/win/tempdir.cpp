/*
 * Implements TempDir: the constructor creates a uniquely named directory under the system
 * temporary path, and the destructor removes it with everything inside. write and read take names
 * relative to that directory, and ReadWholeFile reads any file into a string.
 */
#include "tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvtestXXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern holds the created path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text, bool executable) const {
    std::ofstream(file(name), std::ios::binary) << text;
    if (executable)
        chmod(file(name).c_str(), 0755);
}

std::string TempDir::read(const std::string& name) const {
    return ReadWholeFile(file(name));
}

std::string ReadWholeFile(const std::string& path) {
    // A missing file yields an empty string, because the unopened stream supplies nothing to text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
