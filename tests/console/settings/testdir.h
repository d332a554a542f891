/*
 * Creates a uniquely named directory under the system temp directory on construction and deletes
 * it recursively on destruction, while its helpers build paths inside it and write, read or test
 * files there by name.
 */
#pragma once
// A private temporary directory for one test, removed with its files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TestDir {
  public:
    TestDir() {
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern has to live in a
        // writable buffer, which data() gives here.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kvsettings.XXXXXX").string();
        // Without a directory no test can run in a known place, so a failed creation ends the
        // whole binary.
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~TestDir() {
        // The error_code overload keeps the destructor from throwing; a directory that cannot be
        // removed is left behind silently.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so that only one object ever removes the directory.
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

    // Writes bytes exactly as given (no line-end translation).
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

  private:
    std::string path_;
};
