#pragma once
// A private temporary directory for one test, removed with its contents.

#include <string>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file; executable makes it a program for the search.
    void write(const std::string& name, const std::string& text, bool executable = false) const;
    std::string read(const std::string& name) const;

  private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path);
