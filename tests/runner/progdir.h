#pragma once
// A temporary program directory with the chain's programs linked into it, and
// the runs of programs in it as the system starts them.

#include "files.h"
#include "platform/win/wintypes.h"
#include "tempdir.h"

#include <string>

class ProgramDir {
  public:
    ProgramDir();

    // The real path: the installation key depends on it.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const { return ReadWholeFile(file(name)); }
    void write(const std::string& name, const std::string& bytes) const;

    // The scrambler's key of this directory, as the runner computes it.
    std::string key() const;
    // "scriptdata" holding commandLine scrambled under key().
    void writeScript(const std::string& commandLine, const std::string& name = "scriptdata") const;

    // Runs a command line here and returns its full exit status.
    DWORD run(const std::string& commandLine) const;

  private:
    TempDir dir_;
    std::string path_;
};

extern const std::string kHelper;
