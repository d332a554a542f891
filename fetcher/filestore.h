#pragma once
// Putting a finished download under its name without ever leaving a damaged
// file there or losing the older one.

#include "platform/posix/replacefile.h"

#include <string>

// A download on its way to name: an empty file with a unique name in the
// folder of name (".fendle-XXXXXX", mode as for any new file). Until it takes
// the name, a run ended by SIGTERM, SIGINT or SIGHUP removes it first; a
// download that does not take the name is removed when it goes.
class DownloadFile {
  public:
    explicit DownloadFile(const std::string& name);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Open for writing; -1 when it could not be made, and Error() says why.
    int Fd() const { return file_.Fd(); }
    int Error() const { return file_.Error(); }
    // Gives the download the name: 0, or the error number and it is gone.
    int Commit();

  private:
    ReplacementFile file_;
};

// What a target name is: no file or a regular one (replaced in one step), a
// folder (refused), or another kind of file such as a device or a FIFO
// (written through, never replaced).
enum class TargetKind { kFile, kFolder, kSpecial };
TargetKind KindOfTarget(const std::string& name);
// Opens an existing target of the special kind for writing; -1 and errno on
// failure. A FIFO without a reader fails at once instead of waiting.
int OpenThrough(const std::string& name);

// Gives from the name to, replacing a file there in one step. Across file
// systems the bytes are copied beside to first. On failure nothing under to
// changes, from stays, and the error number is returned; else 0.
int ReplaceFile(const std::string& from, const std::string& to);

// Stores from under to by its kind: replaced as ReplaceFile does, written
// through (from is removed after), or EISDIR for a folder. 0 or the error.
int StoreFile(const std::string& from, const std::string& to);
