#include "platform/posix/replacefile.h"

#include "platform/posix/umask.h"
#include "platform/posix/writeall.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Tries at a locked temporary file when a clean-up of leftovers takes a new
// one away before it is locked.
constexpr int kLockedTries = 5;

// What mkostemp gives a new file, so no change of mode is needed for it.
constexpr mode_t kTemporaryMode = 0600;

// Locks fd and keeps a descriptor of its own for the lock, which the
// temporary file's own descriptor may be closed before; -1 when the file
// was removed before the lock held.
int LockOf(int fd) {
    struct stat st {};
    if (flock(fd, LOCK_EX) != 0 || fstat(fd, &st) != 0)
        return -1;
    if (st.st_nlink == 0) {
        errno = ENOENT;
        return -1;
    }
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

} // namespace

ReplacementFile::ReplacementFile(std::string target, ReplaceOptions options, std::string pattern)
    : target_(std::move(target)), options_(options) {
    error_ = Open(pattern.empty() ? target_ + ".XXXXXX" : pattern);
    if (error_ == 0 && options_.mode != kTemporaryMode &&
        fchmod(fd_, options_.mode & ~CurrentUmask()) != 0)
        error_ = errno;
    if (error_ == 0 && options_.owner != static_cast<uid_t>(-1) &&
        fchown(fd_, options_.owner, static_cast<gid_t>(-1)) != 0)
        error_ = errno;
    if (error_ != 0)
        Discard();
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

int ReplacementFile::Open(const std::string& pattern) {
    int err = 0;
    for (int i = 0; i < (options_.locked ? kLockedTries : 1); ++i) {
        temporary_ = pattern;
        fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            temporary_.clear();
            return errno;
        }
        if (!options_.locked || (lockFd_ = LockOf(fd_)) >= 0)
            return 0;
        // A name another clean-up removed may already be someone else's.
        err = errno;
        if (err == ENOENT)
            temporary_.clear();
        Discard();
    }
    return err;
}

int ReplacementFile::Commit() {
    const int error = fd_ < 0 ? (error_ != 0 ? error_ : EBADF) : Finish();
    Discard();
    return error;
}

// The file's last steps: on disk if durable, closed, named.
int ReplacementFile::Finish() {
    if (options_.durable && fsync(fd_) != 0)
        return errno;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return errno;
    temporary_.clear();
    return 0;
}

void ReplacementFile::Discard() {
    const int err = errno;
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        unlink(temporary_.c_str());
    temporary_.clear();
    if (lockFd_ >= 0)
        close(lockFd_);
    lockFd_ = -1;
    errno = err;
}

int ReplaceFileAtomically(const std::string& path,
                          const std::string& bytes,
                          const ReplaceOptions& options) {
    ReplacementFile file(path, options);
    if (file.Fd() < 0)
        return file.Error();
    const int error = WriteAll(file.Fd(), bytes);
    return error != 0 ? error : file.Commit();
}
