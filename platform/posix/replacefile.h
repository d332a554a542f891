#pragma once
// Replacing a file whole or not at all: the new bytes go into a temporary
// file of their own in the target's folder, which takes the target's name in
// one step once it is complete. Until then, and after any failure, the target
// stays as it was and the temporary file is gone.

#include <string>
#include <sys/types.h>

struct ReplaceOptions {
    // The new file's permission before the umask applies.
    mode_t mode = 0600;
    // The bytes reach the disk before the file takes the target's name.
    bool durable = false;
    // The temporary file stays locked (an exclusive flock) until it has taken
    // the target's name, so that a clean-up of a killed writer's leftovers
    // passes it over.
    bool locked = false;
    // The owner the file is given; -1 leaves the caller's.
    uid_t owner = static_cast<uid_t>(-1);
};

class ReplacementFile {
  public:
    // Makes the temporary file from pattern, a name ending in "XXXXXX" in the
    // target's folder; by default "<target>.XXXXXX".
    ReplacementFile(std::string target, ReplaceOptions options, std::string pattern = "");
    // Removes the temporary file unless it took the target's name.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file open for writing; -1 when none could be made, and
    // Error() says why.
    int Fd() const { return fd_; }
    int Error() const { return error_; }
    const std::string& TemporaryName() const { return temporary_; }

    // Gives the written file the target's name: 0, or the error number with
    // the temporary file removed. Only once.
    int Commit();

  private:
    int Open(const std::string& pattern);
    int Finish();
    void Discard();

    std::string target_;
    ReplaceOptions options_;
    std::string temporary_;
    int fd_ = -1;
    int lockFd_ = -1;
    int error_ = 0;
};

// Replaces the file at path with bytes, as a ReplacementFile does: 0 or the
// error number.
int ReplaceFileAtomically(const std::string& path,
                          const std::string& bytes,
                          const ReplaceOptions& options = ReplaceOptions());
