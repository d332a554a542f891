#include "tempdir.h"

#include "files.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace {

std::string TempBase() {
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

} // namespace

TempDir::TempDir(const std::string& prefix, const std::string& base) {
    std::string pattern = (base.empty() ? TempBase() : base) + "/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    // Callers compare and hash paths the programs compute: a base that is a
    // link must not give them a second name for the directory.
    char real[PATH_MAX];
    path_ = realpath(pattern.c_str(), real) != nullptr ? real : pattern;
}

TempDir::~TempDir() {
    Remove();
}

void TempDir::Remove() {
    if (path_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

std::string
TempDir::Write(const std::string& name, const std::string& bytes, bool executable) const {
    WriteWholeFile(File(name), bytes, executable ? 0755 : -1);
    return File(name);
}

std::string TempDir::Read(const std::string& name) const {
    return ReadWholeFile(File(name));
}

bool TempDir::Exists(const std::string& name) const {
    return FileExists(File(name));
}
