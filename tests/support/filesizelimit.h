/*
 * Lowers the soft RLIMIT_FSIZE and ignores SIGXFSZ while it lives, so writes past the limit fail
 * instead of killing the process; processes started meanwhile inherit both, and the destructor
 * restores them.
 */
#pragma once

#include <csignal>
#include <sys/resource.h>

// Writes beyond a small file-size limit fail, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    void (*handler_)(int);
    struct rlimit saved_ {};
};
