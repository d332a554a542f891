#pragma once
// A private temporary directory for one test: made unique under TMPDIR (or
// /tmp), named by its real path, removed with everything in it when the
// object goes.

#include <string>

class TempDir {
  public:
    // The directory's name starts with prefix; a base names where it goes.
    explicit TempDir(const std::string& prefix = "kvtest-", const std::string& base = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes exactly as given; executable makes the file a program.
    std::string
    Write(const std::string& name, const std::string& bytes, bool executable = false) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Removes the directory now, as the destructor would.
    void Remove();

  private:
    std::string path_;
};
